/*
 * Resets the stored settings before each test, then runs the desktop fixture's setup.
 */
#include "vellox_test.h"

#include "shared/globals.h"

void VelloxTestCase::init()
{
    Globals::reset();
    DesktopTestCase::init();
}

void VelloxTestCase::cleanup()
{
    DesktopTestCase::cleanup();
}
