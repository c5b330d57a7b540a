#pragma once
// What the engine finds in a document, as a value: what it is, where it is
// (the page, the part of the page or of the file, the object), and what
// becomes of the file. The engine makes these; the stamping run phrases
// them for the user, once, in the user's language.

#include <QString>
#include <cstdint>

struct PdfFinding
{
    enum Kind {
        None,
        // The file as a whole.
        FileMissing,          // nothing at its path
        NotAFile,             // a folder, a device or a pipe
        EmptyFile,
        CannotOpen,           // `detail`: the system's reason
        Password,             // a user password is needed
        NoHeader,             // no "%PDF-" where a PDF starts: not a PDF document
        NoTable,              // neither a cross-reference table nor a trailer can be found, nor rebuilt
        NoCatalog,            // the document catalog cannot be found
        Unreadable,           // the PDF library gave up for another reason (`detail`: its words, for the log)
        NoPages,
        // The page tree.
        PageTreeLoop,         // a node lists a node above it
        PageTreeTooDeep,      // nested more than `limit` levels deep
        PagesRepeated,        // the same pages listed again more than `limit` times
        PageAnnotations,      // page `page` lists more than `limit` annotations
        DocumentAnnotations,  // the pages list more than `limit` annotations
        PageUnreadable,       // page `page` cannot be read
        CatalogAsPage,        // the document catalog is listed as page `page`
        NotPagesLeftOut,      // `count` entries of the page tree are no pages: left out
        PagesCountedFewer,    // the tree counts `count` pages and lists `limit`: readers differ on the pages
        PageFreed,            // the tree lists page `page` as object `object`, which the file marks free
        TableHoldsOther,      // at the table's place (`offset`) the file holds object `object`, placed
                              // elsewhere by the rest of the file (under the number of page `page` when set)
        // What was read otherwise than readers read it, or repaired.
        TableRebuilt,         // the cross-reference table was rebuilt
        Repaired,             // `part` (`object`) could only be read by repairing it (`note`)
        KeyTwoValues,         // `part` (`object`) gives the key `key` two different values
        InDamagedObjectStream,  // `object` (`part`) is kept in the object stream `stream`, which is damaged
        FontLengthWrong,      // the length of the embedded font `object` is wrong
        WordUnreadable,       // `part` (`object`) holds a word that cannot be read (`word`, at `offset`)
        NumberUnreadable,     // `object` holds a number that cannot be read (`word`, at `offset`)
        FontsUnreadable,      // the fonts of page `page` cannot be read
        ContentUnreadable,    // the content of page `page` cannot be read
        BoxUnreadable,        // the page box `key` of page `page` cannot be read
        ResourcesEndedEarly,  // `part` (`object`) of page `page` has a key without a value, where readers
                              // read on and take what follows for more of it
        // The copy as a whole.
        ConformanceDropped,   // the source claims the conformance `word` (PDF/A), which the copy does not
                              // keep: the claim is taken out of its metadata
        // A page's content, as the stamp goes on it.
        StatesUnbalanced,     // its graphic states are unbalanced beyond repair
        SectionsUnbalanced,   // its marked-content sections are unbalanced beyond repair
        OperandsMissing,      // an operator lacks operands: set apart
        ContentUndecodable,   // it cannot be decoded: set apart
        ContentUnfinished,    // it ends inside an unfinished token: set apart
        // Writing.
        WriteFailed,          // `detail`: the reason
        SourceChanged,        // the source changed while it was stamped
        SameFile,             // the output would overwrite the source
        // A step of the work the document made fail (`step`; `detail`: the
        // library's words, for the log).
        StepFailed,
    };

    // What becomes of the file.
    enum Outcome {
        Refused,           // it is not stamped
        RefusedIfStamped,  // the page `page` is refused only if it is to take the stamp
        Kept,              // the copy holds the repair, or what readers show
    };

    // The part of the document a finding concerns.
    enum Part {
        NoPart,
        Structure,        // the cross-reference table
        Trailer,
        Catalog,
        Information,      // the document information
        PageTree,
        Object,           // object `object` (of no page)
        Page,             // page `page` itself
        Content,          // its content
        Resources,        // its resources
        Font,             // its font `resource`
        Form,             // its form `resource`
        Annotation,       // its annotation `annotation` (from 1)
        Annotations,      // the list of its annotations
    };

    // What QPDF noted in repairing a part, sorted from its own words.
    enum Note {
        OtherNote,
        LengthWrong,      // a stream's length
        UnknownWord,      // a word read as text
        KeyTwice,         // a key given twice, its last value kept
        WrongType,        // a value of the wrong kind
        NumberWrong,      // an object's number or header
        EndMissing,       // a missing "endstream", "endobj" or closing bracket
        Undecodable,      // a stream that cannot be decoded
    };

    PdfFinding() = default;
    explicit PdfFinding(Kind kind, Outcome outcome = Refused, Part part = NoPart)
        : kind(kind), outcome(outcome), part(part)
    {
    }

    Kind kind = None;
    Outcome outcome = Refused;
    Part part = NoPart;
    Note note = OtherNote;
    int page = 0;             // from 1; 0: none
    int annotation = 0;
    QString resource;         // a font's or a form's name in the resources, without the slash
    int object = 0;           // an object number; 0: none
    int generation = 0;
    int stream = 0;           // an object stream's number
    int64_t offset = -1;      // in the file
    int64_t count = 0;
    int64_t limit = 0;
    QString key;              // a key or a page box, with its slash
    QString word;             // a word as the file writes it
    int problems = 0;         // Repaired, TableRebuilt: how many problems QPDF noted in all
    QString detail;           // the system's reason, or the library's own words (for the log)
};
