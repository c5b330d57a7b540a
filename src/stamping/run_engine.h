#pragma once
// The engine instance of one stamping run (and of its split into pieces): the
// run's engine with one more piece of state, whether the user stopped the
// work by cancelling an error. A stopped run writes nothing and reports
// nothing as done.

#include "stamping/my_dynapdf.h"

#include "stamping/run_messages.h"

class RunEngine : public MyDynaPDFMBS
{
public:
    // Set once an error was answered with Cancel; never cleared.
    bool Stopped = false;
    // Set once the engine refused the document as damaged (not a repair).
    bool Damaged = false;

    int Error(int code, const QString& message, int type) override
    {
        int answer;
        {
            // The wait cursor of the run gives way while the user is asked.
            const run_messages::CursorPause pause;
            answer = MyDynaPDFMBS::Error(code, message, type);
        }
        if (answer == -1)
            Stopped = true;
        if (code == kErrDamaged && !(type & kWarning))
            Damaged = true;
        return answer;
    }
};
