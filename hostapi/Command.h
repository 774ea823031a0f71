#pragma once

#include "HostApiExport.h"

#include <QMetaType>
#include <QString>

// One protocol request or reply. A reply's status is 100 on success; the statuses
// below 100 come from the module, the others are made by the host when no usable
// answer arrived, so a caller never mistakes a failure for a value.
class HOSTAPI_EXPORT Command
{
public:
    enum Opcode : unsigned char {
        SetAxisParameter = 5,
        GetAxisParameter = 6,
        GetVersion = 136,
    };

    enum Status : int {
        StatusNone = 0,             // nothing was received (no module answered)
        StatusChecksumError = 1,
        StatusInvalidCommand = 2,
        StatusWrongType = 3,        // the module has no such parameter
        StatusInvalidValue = 4,     // value outside the parameter's range
        StatusReadOnly = 6,         // write to a parameter that cannot be written
        StatusOk = 100,
        StatusTimeout = 0x1000,     // the module did not answer in time
        StatusBadReply = 0x2000,    // an answer arrived but was corrupt or for another request
        StatusDisconnected = 0x3000, // the line is gone; nothing was sent
        StatusNotAnswering = 0x4000 // the module stopped answering; nothing was sent
    };

    Command() = default;

    void setAddress(unsigned char address) { m_address = address; }
    void setCommand(unsigned char command) { m_command = command; }
    void setType(unsigned short type) { m_type = type; }
    void setMotorBank(unsigned char motorBank) { m_motorBank = motorBank; }
    void setValue(int value) { m_value = value; }
    void setStatus(int status) { m_status = status; }
    void setReplyAddress(unsigned char address) { m_replyAddress = address; }

    unsigned char address() const { return m_address; }
    unsigned char command() const { return m_command; }
    unsigned short type() const { return m_type; }
    unsigned char motorBank() const { return m_motorBank; }
    int value() const { return m_value; }
    int status() const { return m_status; }
    unsigned char replyAddress() const { return m_replyAddress; }
    bool isOk() const { return m_status == StatusOk; }

    // A short human-readable reason for a status, for status lines and logs.
    static QString statusText(int status);
    // True for the statuses that mean no usable answer came back at all, as opposed to
    // an answer in which the module refused the request.
    static bool isNoAnswer(int status);

    bool operator==(const Command& other) const;
    bool operator!=(const Command& other) const { return !(*this == other); }

private:
    unsigned char m_address = 1;
    unsigned char m_command = 0;
    unsigned short m_type = 0;
    unsigned char m_motorBank = 0;
    int m_value = 0;
    int m_status = StatusNone;
    unsigned char m_replyAddress = 2;
};

Q_DECLARE_METATYPE(Command)
