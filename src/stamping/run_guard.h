#pragma once
// Tells whether a stamping run is under way. A run (one file through
// do_Number_pdf_file, or a files-to-stamp window feeding its rows) holds a
// RunGuard for its whole length; guards nest, so the list's run and the
// file runs inside it count as one. Every entrance that would start a new run
// (a drop, the open command, a files-to-stamp window's buttons) asks
// runInProgress() first and refuses while it is true: a modal dialog shown
// inside a run lets events through, and a second run must not start there.

class RunGuard
{
public:
    RunGuard() { ++s_depth; }
    ~RunGuard() { --s_depth; }
    RunGuard(const RunGuard&) = delete;
    RunGuard& operator=(const RunGuard&) = delete;

    static bool runInProgress() { return s_depth > 0; }

private:
    static inline int s_depth = 0;
};
