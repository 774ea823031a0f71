/*
 * Defines the four logging categories that HostLog.h declares, each named under "host".
 */
#include "HostLog.h"

Q_LOGGING_CATEGORY(lcHost, "host")
Q_LOGGING_CATEGORY(lcHostPlugin, "host.plugin")
Q_LOGGING_CATEGORY(lcHostModule, "host.module")
Q_LOGGING_CATEGORY(lcHostJournal, "host.journal")
