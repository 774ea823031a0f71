#pragma once

#include <QLoggingCategory>

// Where the host's own complaints go; the message pattern set in main() keeps each
// one on a single line that names the program.
Q_DECLARE_LOGGING_CATEGORY(lcHost)
Q_DECLARE_LOGGING_CATEGORY(lcHostPlugin)
Q_DECLARE_LOGGING_CATEGORY(lcHostModule)
// The journal of the writes to modules (host/journal).
Q_DECLARE_LOGGING_CATEGORY(lcHostJournal)
