#pragma once
// The system's debug log: Qt logging under the category "vellox".
#include <QLoggingCategory>
Q_DECLARE_LOGGING_CATEGORY(lcVellox)
