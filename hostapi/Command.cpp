#include "Command.h"

#include <QCoreApplication>

QString Command::statusText(int status)
{
    switch (status) {
    case StatusOk: return QCoreApplication::translate("Command", "ok");
    case StatusNone: return QCoreApplication::translate("Command", "no answer from the module");
    case StatusChecksumError: return QCoreApplication::translate("Command", "the module saw a checksum error");
    case StatusInvalidCommand: return QCoreApplication::translate("Command", "the module does not know the command");
    case StatusWrongType: return QCoreApplication::translate("Command", "the module has no such parameter");
    case StatusInvalidValue: return QCoreApplication::translate("Command", "value out of range");
    case StatusReadOnly: return QCoreApplication::translate("Command", "the parameter is read-only");
    case StatusTimeout: return QCoreApplication::translate("Command", "the module did not answer in time");
    case StatusBadReply: return QCoreApplication::translate("Command", "the answer was corrupt or did not match the request");
    case StatusDisconnected: return QCoreApplication::translate("Command", "the module is disconnected");
    case StatusNotAnswering: return QCoreApplication::translate("Command", "the module is not answering");
    default: return QCoreApplication::translate("Command", "status %1").arg(status);
    }
}

bool Command::isNoAnswer(int status)
{
    return status == StatusNone || status == StatusTimeout || status == StatusBadReply || status == StatusNotAnswering;
}

bool Command::operator==(const Command& other) const
{
    return m_address == other.m_address && m_command == other.m_command && m_type == other.m_type
        && m_motorBank == other.m_motorBank && m_value == other.m_value && m_status == other.m_status;
}
