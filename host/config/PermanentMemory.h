#pragma once

#include "WriteCheck.h"

#include <QList>
#include <QString>

class Command;
class ModuleConnection;

namespace Model {
class KAVIParameter;
}

// What storing values in a module's permanent memory and taking them back from it share:
// the parameters they go through, the command for one, and what one that did not take
// left behind.
namespace PermanentMemory {

struct Target
{
    int axis = 0;
    Model::KAVIParameter* parameter = nullptr;
};

struct Failure
{
    int axis = 0;
    QString name;
    WriteCheck check;
};

// Every parameter of the module it can store, axis by axis.
QList<Target> storableOf(ModuleConnection* connection);
// The store or restore command for a parameter of the connection's module.
Command requestFor(unsigned char command, const ModuleConnection* connection, const Target& target);
// The module's answer says the line went, so nothing more can be sent.
bool lineGone(const WriteCheck& check);

} // namespace PermanentMemory
