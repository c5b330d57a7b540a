/*
 * Makes a cleared ScriptedDesktop each test's Desktop instance and fails the test on unscripted
 * dialogs or unused answers.
 */
#include "desktop_test_case.h"

void DesktopTestCase::init()
{
    PlainTestCase::init();
    desk.clear();
    Desktop::setInstance(&desk);
}

void DesktopTestCase::cleanup()
{
    // Both are read before teardown, which runs even when they fail.
    const QStringList unexpected = desk.unexpected;
    const int pending = desk.pendingAnswers();
    PlainTestCase::cleanup();
    Desktop::setInstance(nullptr);
    if (!unexpected.isEmpty())
        QFAIL(qPrintable(QStringLiteral("unscripted dialog(s): ") + unexpected.join(QStringLiteral(" | "))));
    if (pending)
        QFAIL(qPrintable(QStringLiteral("%1 scripted dialog answer(s) were never asked for").arg(pending)));
}
