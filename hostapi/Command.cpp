/*
 * Implements the request/reply value type: plain setters and getters over a few fields, plus
 * static helpers that turn a status into text and separate failures where no answer came from
 * answers that refused. A default command goes to address 1 with reply address 2, with zero
 * opcode, type, bank and value and status StatusNone, so a reply that is never filled in reads as
 * no answer. Equality compares the request fields and the status, but not the reply address.
 */
#include "Command.h"

#include <QCoreApplication>

Command::Command()
    : m_address(1)
    , m_command(0)
    , m_type(0)
    , m_motorBank(0)
    , m_value(0)
    , m_status(StatusNone)
    , m_replyAddress(2)
{
}

void Command::setAddress(unsigned char address)
{
    m_address = address;
}

void Command::setCommand(unsigned char command)
{
    m_command = command;
}

void Command::setType(unsigned short type)
{
    m_type = type;
}

void Command::setMotorBank(unsigned char motorBank)
{
    m_motorBank = motorBank;
}

void Command::setValue(int value)
{
    m_value = value;
}

void Command::setStatus(int status)
{
    m_status = status;
}

void Command::setReplyAddress(unsigned char address)
{
    m_replyAddress = address;
}

unsigned char Command::address() const
{
    return m_address;
}

unsigned char Command::command() const
{
    return m_command;
}

unsigned short Command::type() const
{
    return m_type;
}

unsigned char Command::motorBank() const
{
    return m_motorBank;
}

// The non-const overloads of value() and status() return the same field as the const ones.
int Command::value()
{
    return m_value;
}

int Command::value() const
{
    return m_value;
}

int Command::status()
{
    return m_status;
}

int Command::status() const
{
    return m_status;
}

unsigned char Command::replyAddress() const
{
    return m_replyAddress;
}

// Only status 100 counts as success, so every host-made status is a failure too.
bool Command::isOk() const
{
    return m_status == StatusOk;
}

QString Command::statusText(int status)
{
    // Texts are translated under the "Command" context. Any value not listed falls to the default,
    // so 7 gives "status 7".
    switch (status) {
    case StatusOk: return QCoreApplication::translate("Command", "ok");
    case StatusNone: return QCoreApplication::translate("Command", "no answer from the module");
    case StatusChecksumError: return QCoreApplication::translate("Command", "the module saw a checksum error");
    case StatusInvalidCommand: return QCoreApplication::translate("Command", "the module does not know the command");
    case StatusWrongType: return QCoreApplication::translate("Command", "the module has no such parameter");
    case StatusInvalidValue: return QCoreApplication::translate("Command", "value out of range");
    case StatusNotStored: return QCoreApplication::translate("Command", "the module did not store the value");
    case StatusReadOnly: return QCoreApplication::translate("Command", "the parameter is read-only");
    case StatusTimeout: return QCoreApplication::translate("Command", "the module did not answer in time");
    case StatusBadReply: return QCoreApplication::translate("Command", "the answer was corrupt or did not match the request");
    case StatusDisconnected: return QCoreApplication::translate("Command", "the module is disconnected");
    case StatusNotAnswering: return QCoreApplication::translate("Command", "the module is not answering");
    case StatusStopped: return QCoreApplication::translate("Command", "the run was stopped before it was confirmed");
    case StatusLostAfterSend: return QCoreApplication::translate("Command", "the line was lost after the request was sent");
    default: return QCoreApplication::translate("Command", "status %1").arg(status);
    }
}

bool Command::isNoAnswer(int status)
{
    // StatusDisconnected and StatusStopped give false here because nothing was sent;
    // StatusLostAfterSend gives true although the request went out. Module refusals 1 to 6 give
    // false.
    return status == StatusNone || status == StatusTimeout || status == StatusBadReply || status == StatusNotAnswering
        || status == StatusLostAfterSend;
}

bool Command::operator==(const Command& other) const
{
    // The reply address is not compared, so two commands that differ only there are equal.
    return m_address == other.m_address && m_command == other.m_command && m_type == other.m_type
        && m_motorBank == other.m_motorBank && m_value == other.m_value && m_status == other.m_status;
}

bool Command::operator!=(const Command& other) const
{
    return !(*this == other);
}
