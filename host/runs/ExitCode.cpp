#include "ExitCode.h"

#include <csignal>

ExitCode ExitCode::worst(ExitCode a, ExitCode b)
{
    if (a.isCutShort())
        return a;
    if (b.isCutShort())
        return b;
    if (a.isFailed() || b.isFailed())
        return Failed;
    // Differs outranks Incomplete: a comparison that found differences says more than
    // one that could not read everything.
    return a.toInt() >= b.toInt() ? a : b;
}

ExitCode ExitCode::forSignal(int signalNumber)
{
    switch (signalNumber) {
    case SIGHUP:
        return HungUp;
    case SIGINT:
        return Interrupted;
    default:
        return Terminated;
    }
}
