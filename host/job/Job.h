#pragma once

#include <QObject>
#include <QString>

// A piece of work that waits on a module or a line, driven by the event loop: started
// once, it ends with result(), once, after which error() and errorText() say how it went.
// kill() stops it after the exchange on the wire, never in the middle of one. Progress is
// told as amounts done and in all, with a description of the step under way. Jobs that
// run one after another are a JobSequence.
class Job : public QObject
{
    Q_OBJECT
public:
    enum Error {
        NoError = 0,
        // kill() stopped it before its end; what was done until then stands.
        KilledError = 1,
        // It could not be done; errorText() says why. Jobs add their own codes from here.
        UserDefinedError = 100,
    };

    ~Job() override;

    // Begins on the next turn of the event loop: whoever starts it connects to it first,
    // and never hears of its end before start() returns.
    void start();
    // Stops it once the exchange on its way is answered; result() follows. A job never
    // started ends at once, having let go of what it held (doKill()).
    void kill();

    bool isRunning() const { return m_state == State::Running; }
    bool isFinished() const { return m_state == State::Finished; }
    int error() const { return m_error; }
    QString errorText() const { return m_errorText; }

    // The steps done and the steps in all.
    qint64 processedAmount() const { return m_processed; }
    qint64 totalAmount() const { return m_total; }

signals:
    // The job ended, done, failed or killed.
    void result(Job* job);
    void progress(qint64 processed, qint64 total);
    void description(const QString& text);

protected:
    explicit Job(QObject* parent = nullptr);

    // Begins the work, on the event loop's turn after start().
    virtual void doStart() = 0;
    // Asked to stop while it runs: true when it stops right here (the result follows at
    // once), false when it ends by itself after the exchange under way, having seen
    // isKillRequested().
    virtual bool doKill() { return true; }
    bool isKillRequested() const { return m_killRequested; }

    void setError(int error) { m_error = error; }
    void setErrorText(const QString& text) { m_errorText = text; }
    void setTotalAmount(qint64 total) { m_total = total; }
    // Emits progress().
    void setProcessedAmount(qint64 processed);
    // Ends the job: result() with what was set. Only the first call counts.
    void emitResult();

private:
    enum class State { Idle, Running, Finished };

    void run();

    State m_state = State::Idle;
    int m_error = NoError;
    QString m_errorText;
    bool m_killRequested = false;
    qint64 m_processed = 0;
    qint64 m_total = 0;
};
