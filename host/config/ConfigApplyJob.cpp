/*
 * Writes each difference as one step. A step finds the parameter by axis and role and starts a
 * WriteJob for the file's value. When that job ends, a failure is recorded unless its check says
 * the value was taken. stepDone() follows every step, failed or not, so the chain runs to the end.
 */
#include "ConfigApplyJob.h"

#include "Command.h"
#include "KAVIModuleInterface.h"
#include "KAVIParameter.h"
#include "WriteJob.h"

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
        // A role the module lacks is recorded as a wrong-type failure without any write, and the
        // chain moves on.
        m_failures.append({d.axis, d.role, d.fileValue, false, 0, Command::StatusWrongType});
        stepDone();
        return;
    }
    auto* write = new WriteJob(p, d.axis, d.fileValue, writeWatch(), this);
    const Parameter description = p->description();
    connect(write, &Job::result, this, [this, write, d, description]() {
        write->deleteLater();
        checked(d, description, write->check());
    });
    write->start();
}

void ConfigApplyJob::checked(const ConfigTransfer::Difference& d, const Parameter& description, const WriteCheck& check)
{
    if (!check.isTaken()) {
        ConfigTransfer::Failure f;
        f.axis = d.axis;
        f.role = d.role;
        f.wanted = d.fileValue;
        f.heldKnown = check.readBackStatus == Command::StatusOk;
        f.held = check.readBack;
        // The write's status stands when the write failed or no read-back status came (negative);
        // otherwise the read-back's status explains the failure.
        f.status = check.writeStatus != Command::StatusOk || check.readBackStatus < 0 ? check.writeStatus
                                                                                      : check.readBackStatus;
        f.description = description;
        m_failures.append(f);
    }
    stepDone();
}
