#pragma once
// Test support from the shared layer up. VelloxTestCase resets the stored
// settings (Globals) before each test function, besides giving a temporary
// folder and a fresh ScriptedDesktop (test_case.h, desktop_test_case.h).

#include "desktop_test_case.h"
#include "sample_pdf.h"
#include "test_case.h"

class VelloxTestCase : public DesktopTestCase
{
    Q_OBJECT
protected slots:
    // A derived class that needs its own init()/cleanup() calls these first.
    void init();
    void cleanup();
};
