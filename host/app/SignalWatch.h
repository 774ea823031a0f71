#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGINT and SIGTERM into a Qt signal, delivered by the event loop: the handler
// only writes the signal's number to a socket pair. A second signal of either kind
// ends the process at once with the default action, for a run that does not stop.
class SignalWatch : public QObject
{
    Q_OBJECT
public:
    explicit SignalWatch(QObject* parent = nullptr);
    ~SignalWatch() override;

    // False when the socket pair or the handlers could not be set up.
    bool isWatching() const { return m_notifier != nullptr; }
    // "SIGINT" or "SIGTERM".
    static QString name(int signalNumber);

signals:
    void caught(int signalNumber);

private:
    void readSignal();
    static void handle(int signalNumber);

    QSocketNotifier* m_notifier = nullptr;
    // A signal handler can reach nothing but statics; only one watch is live at a time.
    static int s_writeFd;
    static volatile int s_caught;
    int m_readFd = -1;
};
