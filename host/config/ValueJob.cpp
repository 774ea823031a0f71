#include "ValueJob.h"

#include "Command.h"
#include "KAVIParameter.h"
#include "WriteJob.h"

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
    auto* write = new WriteJob(r.parameter, r.axis, r.value, writeWatch(), this);
    connect(write, &Job::result, this, [this, write]() {
        write->deleteLater();
        Outcome o;
        o.ok = write->check().isTaken();
        o.value = write->check().readBack;
        o.problem = write->problem();
        finishStep(o);
    });
    write->start();
}

void ValueJob::finishStep(const Outcome& outcome)
{
    m_outcomes.append(outcome);
    stepDone();
}
