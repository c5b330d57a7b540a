#pragma once
// The engine instance of one stamping run (and of its split into pieces): the
// run's engine with more state: whether the user stopped the work by
// cancelling an error, whether the engine refused the document, and the
// warnings it gave. A stopped run writes nothing and reports nothing as done.
//
// The user reads one message per file:
//  - an error that refuses the file (it cannot be read, a page of it is
//    damaged, the copy cannot be written) asks nothing: the run tells it
//    once, with the engine's reason, naming the file;
//  - with holdWarnings(), the engine's warnings (damage it repaired) are
//    gathered and told together once, before the copy is written
//    (tellWarnings), where the user may still stop it; so is a conformance
//    the copy does not keep (PDF/A), which is no damage and is told apart.

#include "stamping/my_dynapdf.h"

#include <QString>
#include <QStringList>

class RunEngine : public MyDynaPDFMBS
{
public:
    // Set once an error was answered with Cancel; never cleared.
    bool Stopped = false;
    // Set once the engine refused the document as damaged (not a repair).
    bool Damaged = false;

    // Gathers the warnings from now on, for tellWarnings; `source` is the
    // file being stamped.
    void holdWarnings(const QString& source);
    // Tells the warnings gathered, in one caution dialog that names the
    // file; false when the user stops (Stopped is then set). Warnings given
    // afterwards are asked one by one again.
    bool tellWarnings();

    int Error(int code, const QString& message, int type) override;

private:
    bool m_holding = false;
    QString m_source;
    QStringList m_held;
    QStringList m_unkept;  // conformance claims the copy drops
};
