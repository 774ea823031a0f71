#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <memory>

class CommandHandler;
class SerialTransport;

// The line to a module: opens and locks the device, serves it on a thread of its own,
// asks the module what it is, and tells how the line is: connected, not answering, or
// lost. Every rule about the line's state lives here; the window and the batch runs
// only ask.
class SerialLink : public QObject
{
    Q_OBJECT
public:
    enum class State { Connected, NotAnswering, Lost };

    struct Identity
    {
        int moduleType = 0;
        int firmwareVersion = 0;
    };

    SerialLink(const QString& port, int baudRate, int timeoutMs, unsigned char address, QObject* parent = nullptr);
    ~SerialLink() override;

    // Opens the device; false with a one-line reason in *error.
    bool open(QString* error);
    // Opens the device again after it was lost.
    bool reopen(QString* error);
    // Closes the device; the line counts as lost for the reason given.
    void close(const QString& reason);
    // Asks the module for its version and waits for the answer, the window going on
    // meanwhile.
    bool identify(Identity* identity, QString* error);

    CommandHandler* handler() const { return m_handler.get(); }
    unsigned char address() const { return m_address; }
    QString port() const { return m_port; }
    QString description() const;

    State state() const;
    // The state in the words the window shows.
    QString stateText() const;
    // The state as a batch run's account names it.
    QString stateName() const;
    QString lostReason() const { return m_lostReason; }

signals:
    void stateChanged(SerialLink::State state);
    // The module answers again after it had stopped.
    void answeringAgain();

private:
    void followHealth();
    void setLost(const QString& reason);

    QString m_port;
    unsigned char m_address;
    std::unique_ptr<SerialTransport> m_transport;
    std::unique_ptr<CommandHandler> m_handler;
    bool m_lost = false;
    QString m_lostReason;
};
