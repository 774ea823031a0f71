#include "ValueJob.h"

#include "Command.h"
#include "KAVIParameter.h"

#include <QPointer>

ValueJob::ValueJob(KAVIModuleInterface* module, const QList<Request>& requests, QObject* parent)
    : ConfigJob(module, parent)
    , m_requests(requests)
{
    setTotal(requests.size());
}

void ValueJob::runStep(int index)
{
    const Request r = m_requests.at(index);
    QPointer<ValueJob> self(this);
    if (!r.write) {
        r.parameter->requestRead(CommandHandler::Urgency::Normal, [self, r](bool ok) {
            if (!self)
                return;
            Outcome o;
            o.ok = ok;
            if (ok)
                o.value = r.parameter->lastKnownValue();
            else
                o.problem = tr("could not be read: %1").arg(r.parameter->lastError());
            self->finishStep(o);
        });
        return;
    }
    // The value is read before it is written, so that the journal holds what it was; a
    // read that fails leaves it unknown and does not keep the value from being written.
    r.parameter->requestRead(CommandHandler::Urgency::Normal, [self, r](bool) {
        if (self)
            self->write(r);
    });
}

void ValueJob::write(const Request& r)
{
    QPointer<ValueJob> self(this);
    r.parameter->requestWrite(r.value, [self, r](bool ok) {
        if (!self)
            return;
        if (ok) {
            // Asked only once the write is answered, so the answer is the module's value
            // after it.
            r.parameter->requestRead(CommandHandler::Urgency::Normal, [self, r](bool readOk) {
                if (!self)
                    return;
                Outcome o;
                o.ok = readOk && r.parameter->lastKnownValue() == r.value;
                o.value = r.parameter->lastKnownValue();
                if (!readOk)
                    o.problem = tr("written, but it could not be read back: %1").arg(r.parameter->lastError());
                else if (!o.ok)
                    o.problem = tr("written, but the module reads back %1").arg(o.value);
                self->finishStep(o);
            });
            return;
        }
        // A write is never repeated: the module may have taken one whose answer was lost.
        // Statuses below Ok are the module's own answer; the others say it never came
        // or was never sent.
        const int status = r.parameter->lastStatus();
        Outcome o;
        o.problem = status < Command::StatusOk && status != Command::StatusNone
            ? tr("the module refused the value: %1").arg(r.parameter->lastError())
            : tr("the write got no answer (%1); the module may or may not hold the value")
                  .arg(r.parameter->lastError());
        self->finishStep(o);
    });
}

void ValueJob::finishStep(const Outcome& outcome)
{
    m_outcomes.append(outcome);
    stepDone();
}
