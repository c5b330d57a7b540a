/*
 * Defines lcVellox, the logging category that qCDebug calls write to.
 */
#include "app/log.h"
Q_LOGGING_CATEGORY(lcVellox, "vellox")
