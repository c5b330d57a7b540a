#pragma once
// A test case for the desktop seam and above: a fresh ScriptedDesktop is the
// desktop for each test function, and a dialog nobody scripted, or a scripted
// answer never asked for, fails the test.

#include "scripted_desktop.h"
#include "test_case.h"

class DesktopTestCase : public PlainTestCase
{
    Q_OBJECT
public:
    ScriptedDesktop desk;

protected slots:
    // A derived class that needs its own init()/cleanup() calls these first.
    void init();
    void cleanup();
};
