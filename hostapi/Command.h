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
        // The parameter's working value goes to the module's permanent memory, which it
        // starts from when switched on; and back from there.
        StoreAxisParameter = 7,
        RestoreAxisParameter = 8,
        GetVersion = 136,
    };

    enum Status : int {
        StatusNone = 0,             // nothing was received (no module answered)
        StatusChecksumError = 1,
        StatusInvalidCommand = 2,
        StatusWrongType = 3,        // the module has no such parameter
        StatusInvalidValue = 4,     // value outside the parameter's range
        StatusNotStored = 5,        // the module keeps no such value in its permanent memory
        StatusReadOnly = 6,         // write to a parameter that cannot be written
        StatusOk = 100,
        StatusTimeout = 0x1000,     // the module did not answer in time
        StatusBadReply = 0x2000,    // an answer arrived but was corrupt or for another request
        StatusDisconnected = 0x3000, // the line is gone; nothing was sent
        StatusNotAnswering = 0x4000, // the module stopped answering; nothing was sent
        // The run was stopped (a signal): a request not yet on the wire stays unsent, and
        // a write on it is not confirmed by the read a line in doubt would have made.
        StatusStopped = 0x5000,
        // The line went after a write was sent: the module may have carried it out.
        StatusLostAfterSend = 0x6000
    };

    // Out of line, with the contract's signatures beside the host's const readers, so
    // that a plugin never builds or reads a command with this class's layout.
    Command();

    void setAddress(unsigned char address);
    void setCommand(unsigned char command);
    void setType(unsigned short type);
    void setMotorBank(unsigned char motorBank);
    void setValue(int value);
    void setStatus(int status);
    void setReplyAddress(unsigned char address);

    unsigned char address() const;
    unsigned char command() const;
    unsigned short type() const;
    unsigned char motorBank() const;
    int value();
    int value() const;
    int status();
    int status() const;
    unsigned char replyAddress() const;
    bool isOk() const;

    // A short human-readable reason for a status, for status lines and logs.
    static QString statusText(int status);
    // True for the statuses that mean no usable answer came back at all, as opposed to
    // an answer in which the module refused the request.
    static bool isNoAnswer(int status);

    bool operator==(const Command& other) const;
    bool operator!=(const Command& other) const;

private:
    unsigned char m_address;
    unsigned char m_command;
    unsigned short m_type;
    unsigned char m_motorBank;
    int m_value;
    int m_status;
    unsigned char m_replyAddress;
};

Q_DECLARE_METATYPE(Command)
