#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class KAVIModuleInterface;

// Work on one module's settings that waits for the module's answers, done as a chain
// of steps on the event loop: one request (or one write with its read-back) at a time,
// each step begun once the one before was answered. Started once, it ends with
// finished(), after which its result may be read. It holds on to the module it was
// given until then; a module that goes away ends it as failed.
class ConfigJob : public QObject
{
    Q_OBJECT
public:
    enum Error {
        NoError = 0,
        // cancel() stopped it before the last step; what was done until then is in the result.
        Cancelled,
        // It could not be done; errorText() says why.
        Failed,
    };

    ~ConfigJob() override;

    KAVIModuleInterface* module() const;

    // Begins on the next turn of the event loop: whoever starts it connects to it
    // first, and never hears of its end before start() returns.
    void start();
    // Stops it once the step on its way is answered, never in the middle of one;
    // finished() follows. A job never started ends at once.
    void cancel();

    bool isRunning() const { return m_state == State::Running; }
    bool isFinished() const { return m_state == State::Finished; }
    Error error() const { return m_error; }
    QString errorText() const { return m_errorText; }

    // The steps done and the steps in all.
    int done() const { return m_done; }
    int total() const { return m_total; }

signals:
    // A step was answered.
    void progress(int done, int total);
    void finished();

protected:
    // module: not null.
    ConfigJob(KAVIModuleInterface* module, QObject* parent);

    // How many steps there are, told before the job starts.
    void setTotal(int total) { m_total = total; }

    // Makes the requests of a step, and calls stepDone() once the last of them is answered.
    virtual void runStep(int index) = 0;
    // Every step was done and the job ends without fault: a last chance to fail.
    virtual void conclude() {}

    void stepDone();
    void fail(const QString& text);

private:
    enum class State { Idle, Running, Finished };

    void nextStep();
    void finish(Error error, const QString& text = QString());

    QPointer<KAVIModuleInterface> m_module;
    State m_state = State::Idle;
    Error m_error = NoError;
    QString m_errorText;
    bool m_cancelRequested = false;
    // A step's requests are on their way; nothing else may start until they are answered.
    bool m_stepRunning = false;
    int m_done = 0;
    int m_total = 0;
};
