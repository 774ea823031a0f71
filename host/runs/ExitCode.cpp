#include "ExitCode.h"

ExitCode ExitCode::worst(ExitCode a, ExitCode b)
{
    if (a.isFailed() || b.isFailed())
        return Failed;
    // Differs outranks Incomplete: a comparison that found differences says more than
    // one that could not read everything.
    return a.toInt() >= b.toInt() ? a : b;
}
