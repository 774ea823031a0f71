#pragma once

#include "CommandTransport.h"
#include "HostApiExport.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSerialPort>
#include <QString>

#include <atomic>

// Talks to a module on a serial line, one request and one reply at a time. A reply is
// taken only when it is whole, intact, for the request's address and command, and
// within the timeout; whatever else arrives is thrown away and never becomes the
// answer to a later request. When the port goes away the transport says so and every
// request fails at once until it is opened again.
class HOSTAPI_EXPORT SerialTransport : public QObject, public CommandTransport
{
    Q_OBJECT
public:
    // 115200 baud: every common USB-serial adapter and module interface offers it, and a
    // request with its reply takes under 2 ms on the wire instead of about 19 ms at 9600,
    // which a page reading a few dozen parameters on each show would feel.
    static constexpr int DefaultBaudRate = 115200;
    // Modules answer within a few milliseconds; this leaves room for adapter latency
    // while a line that stopped answering still fails a page's reads quickly.
    static constexpr int DefaultTimeoutMs = 200;

    explicit SerialTransport(QObject* parent = nullptr);
    ~SerialTransport() override;

    void setPortName(const QString& name) { m_portName = name; }
    QString portName() const { return m_portName; }
    void setBaudRate(int baud) { m_baudRate = baud; }
    int baudRate() const { return m_baudRate; }
    void setTimeout(int milliseconds) { m_timeoutMs = qMax(1, milliseconds); }
    // Whether a failed exchange makes the next one wait for a quiet line. A scan turns
    // it off: each of its requests goes to another address, so a late answer cannot be
    // taken for the next one's, and the wait would cost more than the scan itself.
    void setSettleAfterFailure(bool settle) { m_settleAfterFailure = settle; }
    int timeout() const { return m_timeoutMs; }

    // From any thread: the exchange on the wire is the last; confirming reads and quiet
    // waits stop, so whoever closes the line waits at most one timeout.
    void stopAfterExchange() { m_stopping = true; }

    // Opens (or opens again) the port; false with the reason in errorString().
    bool open();
    void close();
    QString errorString() const { return m_error; }

    bool transact(const Command& request, Command& reply) override;
    bool isConnected() const override;
    QString description() const override;

signals:
    // The port went away (unplugged, or the other end closed the line).
    void connectionLost(const QString& reason);

private:
    // One request and its reply on the wire.
    bool exchange(const Command& request, Command& reply);
    // After a failure, until the line has been quiet long enough that no late answer can
    // still come, a read counts only when a second one agrees, and a write only when a
    // read confirms the module holds it.
    bool inDoubt() const;
    bool confirmedRead(const Command& request, Command& reply);
    bool settle();
    bool fail(Command& reply, int status, bool lineSuspect);
    void onError(QSerialPort::SerialPortError error);
    void loseConnection(const QString& reason);

    QSerialPort* m_port;
    QString m_portName;
    int m_baudRate = DefaultBaudRate;
    int m_timeoutMs = DefaultTimeoutMs;
    QString m_error;
    bool m_lost = false;
    // After a failed exchange bytes may still be on their way; the line is used again
    // only once it has been quiet for a whole timeout.
    bool m_suspect = false;
    bool m_settleAfterFailure = true;
    QElapsedTimer m_lastActivity;
    // Since the last failure or stray bytes; invalid when there was none.
    QElapsedTimer m_doubtClock;
    qint64 m_longestAnswerMs = 0;
    std::atomic<bool> m_stopping{false};
};
