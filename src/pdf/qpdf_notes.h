#pragma once
// What QPDF's own words tell, sorted into kinds in this one place: its
// warnings (what it noted and worked around in reading a file) and the
// errors it gives up with. QPDF names what it found only in English
// sentences; nothing else tells them apart.

// Use QPDF's std::shared_ptr interfaces only.
#ifndef POINTERHOLDER_TRANSITION
#define POINTERHOLDER_TRANSITION 4
#endif

#include "pdf/pdf_finding.h"

#include <exception>
#include <qpdf/QPDFExc.hh>

class QPDF;

namespace pdf_internal {

class SourceFile;

namespace qpdf_notes {

enum class Sort {
    NoDamage,        // nothing a reader shows otherwise: no word
    TableRebuilt,    // the file is damaged and its table is rebuilt (QPDF's notes of it)
    KeyTwice,        // a key given twice: judged by its values
    StreamLength,    // a stream's end found elsewhere than its length says
    UnknownToken,    // a word QPDF did not know, read as a string
    Repair,          // any other repair
};

// The kind of the warning `w`.
Sort sort(const QPDFExc& w);

// What QPDF noted in repairing a part, for the user.
PdfFinding::Note note(const QPDFExc& w);

// Where a warning about no object lies: the cross-reference table or the
// file's structure.
bool aboutTable(const QPDFExc& w);

// What made QPDF give up reading a file, or fail a step of the work: the
// kind of finding (Unreadable when its words tell nothing known).
PdfFinding::Kind failure(const std::exception& e);

// True when the table QPDF rebuilt for `pdf` because its trailer gives no
// /Size is the one the file itself gives (each object where the file's own
// cross-reference table places it, none more, none less): readers, who read
// that table, find the same objects.
bool rebuiltAsGiven(QPDF& pdf, const SourceFile& file);

}  // namespace qpdf_notes

}  // namespace pdf_internal
