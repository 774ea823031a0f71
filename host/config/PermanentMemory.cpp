/*
 * Holds what the store and restore jobs share: choosing which parameters to send, building the one
 * command per parameter, and telling a lost line apart from other failures.
 */
#include "PermanentMemory.h"

#include "AxisController.h"
#include "Command.h"
#include "KAVIModuleInterface.h"
#include "KAVIParameter.h"
#include "ModuleConnection.h"

namespace PermanentMemory {

QList<Target> storableOf(ModuleConnection* connection)
{
    QList<Target> targets;
    const ModuleDescription& description = connection->description();
    for (int axis = 0; axis < description.axisCount(); ++axis) {
        for (Model::KAVIParameter* p : connection->module()->controller(static_cast<unsigned char>(axis))->parameters()) {
            // Storability is looked up by parameter number alone, so a number counts as storable
            // on every axis where the parameter exists and is addressable.
            if (p->exists() && p->isAddressable() && description.isStorable(p->description().number))
                targets.append({axis, p});
        }
    }
    return targets;
}

Command requestFor(unsigned char command, const ModuleConnection* connection, const Target& target)
{
    Command request;
    request.setAddress(static_cast<unsigned char>(connection->address()));
    request.setCommand(command);
    // The parameter's number goes in the type field and the axis in the motor bank. The value is
    // set to 0, since type and bank select the parameter.
    request.setType(static_cast<unsigned short>(target.parameter->description().number));
    request.setMotorBank(static_cast<unsigned char>(target.axis));
    request.setValue(0);
    return request;
}

bool lineGone(const WriteCheck& check)
{
    const auto gone = [](int status) {
        return status == Command::StatusDisconnected || status == Command::StatusLostAfterSend;
    };
    // Either status counts, so a line lost during the read that follows a command ends the job as
    // surely as one lost during the command itself.
    return gone(check.writeStatus) || gone(check.readBackStatus);
}

} // namespace PermanentMemory
