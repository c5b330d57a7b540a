/*
 * Defines the program-wide debug logging category named "vellox" that the header declares.
 */
#include "base/log.h"
Q_LOGGING_CATEGORY(lcVellox, "vellox")
