#pragma once

#include "Job.h"

#include <QPointer>
#include <QString>

class KAVIModuleInterface;
class WriteWatch;

// Work on one module's settings, done as a chain of steps: one request (or one write
// with its read-back) at a time, each step begun once the one before was answered, so
// that kill() stops it between two steps. It holds on to the module it was given until
// its result; a module that goes away ends it as failed.
class ConfigJob : public Job
{
    Q_OBJECT
public:
    enum Error {
        // It could not be done; errorText() says why.
        Failed = UserDefinedError,
    };

    ~ConfigJob() override;

    KAVIModuleInterface* module() const;
    // The steps done and the steps in all.
    int done() const { return int(processedAmount()); }
    int total() const { return int(totalAmount()); }
    // The journal's watch over the module's writes; the writes of a job without one
    // are not journaled with what checked them.
    void setWriteWatch(WriteWatch* watch);

protected:
    // module: not null.
    ConfigJob(KAVIModuleInterface* module, QObject* parent);

    // How many steps there are, told before the job starts.
    void setTotal(int total) { setTotalAmount(total); }

    // Before the first step, with nothing asked of the module yet: false ends the job with
    // the error set.
    virtual bool prepareSteps() { return true; }
    // Makes the requests of a step, and calls stepDone() once the last of them is answered.
    virtual void runStep(int index) = 0;
    // Every step was done and the job ends without fault: a last chance to fail.
    virtual void conclude() {}

    void stepDone();
    // Ends the job with the error (Failed or one of the job's own) and why.
    void fail(const QString& text, int error = Failed);
    // Why a job whose module went away could not be done.
    static QString moduleGoneText();
    WriteWatch* writeWatch() const;

private:
    void doStart() override;
    // A step on its way ends in stepDone(), which sees the request on the next turn.
    bool doKill() override { return !m_stepRunning; }
    void nextStep();
    void finish(int error, const QString& text = QString());

    QPointer<KAVIModuleInterface> m_module;
    QPointer<WriteWatch> m_watch;
    // A step's requests are on their way; nothing else may start until they are answered.
    bool m_stepRunning = false;
};
