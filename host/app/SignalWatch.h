#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGINT, SIGTERM and SIGHUP (a closed terminal, the usual end of a run over ssh)
// into a Qt signal, delivered by the event loop: the handler only writes the signal's
// number to a socket pair. A second one is delivered the same way, for the run to end
// at once with what it knows journaled; a third of any of them ends the process with
// the default action, for a program that does not stop. SIGQUIT keeps its default: it
// is the user's way to end the program at once.
class SignalWatch : public QObject
{
    Q_OBJECT
public:
    // Puts the handlers in place. main() does so first of all, so that a signal that
    // comes while the program is still starting is not its end without a word: it
    // waits in the socket pair for the watch made later. A watch made without it does
    // it itself.
    static void install();

    explicit SignalWatch(QObject* parent = nullptr);
    ~SignalWatch() override;

    // False when the socket pair or the handlers could not be set up.
    bool isWatching() const { return m_notifier != nullptr; }
    // "SIGINT", "SIGTERM" or "SIGHUP".
    static QString name(int signalNumber);
    // The signal that came before the event loop could deliver it, taken so that it is
    // not delivered again; 0 when none came.
    int takeCaught();

signals:
    void caught(int signalNumber);

private:
    void readSignal();
    static void handle(int signalNumber);

    QSocketNotifier* m_notifier = nullptr;
    // A signal handler can reach nothing but statics; only one watch is live at a time.
    static int s_writeFd;
    static int s_readFd;
    static volatile int s_caught;
};
