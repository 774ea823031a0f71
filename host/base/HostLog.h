#pragma once

#include <QLoggingCategory>

// Where the host's own complaints go; the message pattern set in main() keeps each
// one on a single line that names the program.
Q_DECLARE_LOGGING_CATEGORY(lcHost)
Q_DECLARE_LOGGING_CATEGORY(lcHostPlugin)
Q_DECLARE_LOGGING_CATEGORY(lcHostModule)
// The journal of the writes to modules (host/journal).
Q_DECLARE_LOGGING_CATEGORY(lcHostJournal)

namespace HostLog {

// Lets the host's notes (qCInfo) through to standard error as well as its warnings.
void setVerbose(bool verbose);

} // namespace HostLog
