#include "ConfigApplyJob.h"

#include "Command.h"
#include "KAVIModuleInterface.h"
#include "KAVIParameter.h"

ConfigApplyJob::ConfigApplyJob(KAVIModuleInterface* module, const QList<ConfigTransfer::Difference>& differences,
                               QObject* parent)
    : ConfigJob(module, parent)
    , m_differences(differences)
    , m_transfer(module)
{
    setTotal(differences.size());
}

void ConfigApplyJob::runStep(int index)
{
    const ConfigTransfer::Difference d = m_differences.at(index);
    Model::KAVIParameter* p = m_transfer.parameter(d.axis, d.role);
    if (!p) {
        m_failures.append({d.axis, d.role, d.fileValue, false, 0, Command::StatusWrongType});
        stepDone();
        return;
    }
    QPointer<ConfigApplyJob> self(this);
    p->requestWrite(d.fileValue, [self, d, p](bool ok) {
        if (!self)
            return;
        // Asked only once the write is answered: a read queued before the write would
        // take this one in and answer with the value from before.
        const int writeStatus = ok ? int(Command::StatusOk) : p->lastStatus();
        p->requestRead(CommandHandler::Urgency::Normal, [self, d, p, writeStatus](bool) {
            if (self)
                self->readBack(d, p, writeStatus);
        });
    });
}

void ConfigApplyJob::readBack(const ConfigTransfer::Difference& d, Model::KAVIParameter* p, int writeStatus)
{
    const bool held = p->isValueKnown();
    if (!held || p->lastKnownValue() != d.fileValue) {
        ConfigTransfer::Failure f;
        f.axis = d.axis;
        f.role = d.role;
        f.wanted = d.fileValue;
        f.heldKnown = held;
        f.held = p->lastKnownValue();
        f.status = writeStatus != Command::StatusOk ? writeStatus : p->lastStatus();
        f.description = p->description();
        m_failures.append(f);
    }
    stepDone();
}
