#pragma once
// The engine instance of one stamping run (and of its split into pieces): the
// run's engine with more state: whether the user stopped the work, what the
// engine found that refuses the file, and what it found that the user is
// told before the copy is written. A stopped or refused run writes nothing
// and reports nothing as done.
//
// The user reads one message per file, never the engine's own words:
//  - an error (the file cannot be read, a page of it is damaged, the stamp
//    cannot be drawn, the copy cannot be written) asks nothing: the first
//    one is kept as the reason, and the run tells it once, naming the file
//    and what was found (refusal());
//  - the engine's warnings (damage it repaired) and its font notices
//    (a character no installed font has, a font that is not installed) are
//    gathered and told together once, before the copy is written
//    (tellWarnings), where the user may still stop it; so is a conformance
//    the copy does not keep (PDF/A), which is no damage and is told apart.

#include "pdf/pdf_finding.h"
#include "stamping/my_dynapdf.h"

#include <QList>
#include <QString>
#include <QStringList>

class RunEngine : public MyDynaPDFMBS
{
public:
    // Set once the user stopped the run; never cleared.
    bool Stopped = false;

    // What refused the file: the first error the engine gave (kind None when
    // there was none).
    const PdfFinding& refusal() const { return m_refusal; }
    bool refused() const { return m_refusal.kind != PdfFinding::None; }

    // `source` is the file being stamped, named in what is told.
    void holdWarnings(const QString& source);
    // Tells the warnings and notices gathered, in one caution dialog that
    // names the file; false when the user stops (Stopped is then set).
    // What the engine finds afterwards (in writing) is asked at once.
    bool tellWarnings();
    // The repairs told, or to be told.
    const QList<PdfFinding>& repairs() const { return m_repairs; }

    int Error(int code, const QString& message, int type) override;

private:
    // Asks the caution of `repairs` and `notices`; false when the user stops.
    bool ask(const QList<PdfFinding>& repairs, const QStringList& notices);

    QString m_source;
    bool m_told = false;
    PdfFinding m_refusal;
    QList<PdfFinding> m_repairs;
    QStringList m_notices;
};
