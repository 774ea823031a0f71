#include "ConfigJob.h"

#include "KAVIModuleInterface.h"
#include "WriteWatch.h"

ConfigJob::ConfigJob(KAVIModuleInterface* module, QObject* parent)
    : Job(parent)
    , m_module(module)
{
    // The module's parameters answer nothing once it is gone: nothing else would end
    // the job.
    if (module) {
        connect(module, &QObject::destroyed, this, [this]() {
            if (isRunning())
                finish(Failed, moduleGoneText());
        });
    }
}

ConfigJob::~ConfigJob() = default;

QString ConfigJob::moduleGoneText()
{
    return tr("the module is no longer connected");
}

KAVIModuleInterface* ConfigJob::module() const
{
    return m_module;
}

void ConfigJob::doStart()
{
    if (!prepareSteps()) {
        emitResult();
        return;
    }
    nextStep();
}

void ConfigJob::nextStep()
{
    if (!isRunning() || m_stepRunning)
        return;
    if (!m_module) {
        finish(Failed, moduleGoneText());
        return;
    }
    if (isKillRequested() && done() < total()) {
        finish(KilledError);
        return;
    }
    if (done() >= total()) {
        conclude();
        if (isRunning())
            finish(NoError);
        return;
    }
    m_stepRunning = true;
    runStep(done());
}

void ConfigJob::stepDone()
{
    if (!isRunning() || !m_stepRunning)
        return;
    m_stepRunning = false;
    setProcessedAmount(done() + 1);
    // A module that answers at once does so before the request returns: the next step
    // comes on the next turn of the loop, so the chain never grows the stack, and a
    // Cancel clicked meanwhile is seen before the next request.
    QMetaObject::invokeMethod(this, &ConfigJob::nextStep, Qt::QueuedConnection);
}

void ConfigJob::fail(const QString& text, int error)
{
    if (isRunning())
        finish(error, text);
}

void ConfigJob::finish(int error, const QString& text)
{
    m_stepRunning = false;
    setError(error);
    setErrorText(text);
    emitResult();
}

void ConfigJob::setWriteWatch(WriteWatch* watch)
{
    m_watch = watch;
}

WriteWatch* ConfigJob::writeWatch() const
{
    return m_watch;
}
