/*
 * Decides what came of one write from its answer's status and, where there was one, its read-back,
 * and from that whether the module may have changed.
 */
#include "WriteCheck.h"

#include "Command.h"

bool WriteCheck::wasSent(int writeStatus)
{
    return writeStatus != Command::StatusDisconnected && writeStatus != Command::StatusNotAnswering;
}

bool WriteCheck::isRefusal(int status)
{
    // Statuses below StatusOk are the module's refusals, except StatusNone, which is nothing
    // received.
    return status < Command::StatusOk && status != Command::StatusNone;
}

WriteCheck::Outcome WriteCheck::outcome() const
{
    const bool readBackOk = readBackStatus == Command::StatusOk;
    if (writeStatus == Command::StatusOk) {
        // A negative read-back status means no read was made, so the answer alone decides.
        if (readBackStatus < 0)
            return Outcome::Taken;
        if (!readBackOk)
            return Outcome::NotReadBack;
        return readBack == written ? Outcome::Taken : Outcome::ReadsBackOther;
    }
    if (isRefusal(writeStatus))
        return Outcome::NotTaken;
    if (!wasSent(writeStatus))
        return Outcome::NotSent;
    // The answer was lost; what the module holds after it tells whether it took it.
    if (readBackOk)
        return readBack == written ? Outcome::Taken : Outcome::ReadsBackOther;
    return Outcome::NoAnswer;
}

bool WriteCheck::changedModule() const
{
    const Outcome o = outcome();
    return o != Outcome::NotTaken && o != Outcome::NotSent;
}
