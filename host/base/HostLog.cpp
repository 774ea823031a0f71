#include "HostLog.h"

// Standard error carries warnings only, so that a script may take any line there for a
// failure; --verbose lets the notes through as well (HostLog::setVerbose).
Q_LOGGING_CATEGORY(lcHost, "host", QtWarningMsg)
Q_LOGGING_CATEGORY(lcHostPlugin, "host.plugin", QtWarningMsg)
Q_LOGGING_CATEGORY(lcHostModule, "host.module", QtWarningMsg)
Q_LOGGING_CATEGORY(lcHostJournal, "host.journal", QtWarningMsg)

namespace HostLog {

void setVerbose(bool verbose)
{
    if (verbose)
        QLoggingCategory::setFilterRules(QStringLiteral("host.info=true\nhost.*.info=true\nstepper.*.info=true"));
}

} // namespace HostLog
