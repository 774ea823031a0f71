#pragma once

#include "LinkState.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class Command;
class CommandHandler;
class SerialTransport;

// The line to the modules on it: opens and locks the device, serves it on a thread of
// its own, asks a module what it is, and tells how the line stands for each module
// (LinkState). Every rule about the line's state lives here; the window and the batch
// runs only ask.
class SerialLink : public QObject
{
    Q_OBJECT
public:
    struct Identity
    {
        int moduleType = 0;
        int firmwareVersion = 0;
    };
    struct Found
    {
        int address = 0;
        Identity identity;
    };

    // A scan's wait per address at a baud rate: the request's and the reply's time on
    // the wire (9 bytes of 10 bit times each), twice for an adapter that buffers, and
    // 5 ms for the module to answer. At 115200 baud that is 9 ms, and an empty line
    // takes 255 addresses x 2 tries x 9 ms, about 4.6 s; at 9600 baud 43 ms and 22 s.
    static int defaultScanTimeout(int baudRate);

    SerialLink(const QString& port, int baudRate, int timeoutMs, unsigned char address, QObject* parent = nullptr);
    ~SerialLink() override;

    // Opens the device; false with a one-line reason in *error.
    bool open(QString* error);
    // Opens the device again after it was lost.
    bool reopen(QString* error);
    // Closes the device; the line counts as lost for the reason given.
    void close(const QString& reason);
    // Asks the module at an address for its version: done runs with the identity, or
    // with a reason in error.
    using IdentityFunction = std::function<void(const Identity& identity, const QString& error)>;
    void askIdentity(int address, QObject* context, const IdentityFunction& done);
    // The pieces of a scan (LineScan): the short wait per address
    // (0: the line's usual timeout again), and one address asked, done running with its
    // identity or with null when nothing answered there. An empty address says nothing of
    // the line's health.
    void setScanTimeout(int timeoutMs);
    using ScanFunction = std::function<void(const Identity* identity)>;
    void askScan(int address, QObject* context, const ScanFunction& done);

    // Sends nothing after the exchange on the wire (no confirming read either) and drops
    // what is queued; done runs once that exchange was answered and announced.
    void stopSending(QObject* context, const std::function<void()>& done);

    CommandHandler* handler() const { return m_handler.get(); }
    unsigned char address() const { return m_address; }
    QString port() const { return m_port; }
    QString description() const;

    // The line's state as it concerns the module at an address; -1: the line's own
    // address.
    LinkState state(int address = -1) const;
    QString lostReason() const { return m_lostReason; }

signals:
    // The line as a whole changed: lost, or opened again.
    void stateChanged();
    // The module at an address answers again after it had stopped.
    void answeringAgain(int address);
    void addressStateChanged(int address);

private:
    static Command versionRequest(int address);
    QString identityError(int address, int status) const;
    void followHealth();
    void setLost(const QString& reason);

    QString m_port;
    unsigned char m_address;
    std::unique_ptr<SerialTransport> m_transport;
    std::unique_ptr<CommandHandler> m_handler;
    bool m_lost = false;
    int m_usualTimeoutMs = 0;
    QString m_lostReason;
};
