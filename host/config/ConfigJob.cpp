#include "ConfigJob.h"

#include "KAVIModuleInterface.h"

ConfigJob::ConfigJob(KAVIModuleInterface* module, QObject* parent)
    : QObject(parent)
    , m_module(module)
{
    // The module's parameters answer nothing once it is gone: nothing else would end
    // the job.
    if (module) {
        connect(module, &QObject::destroyed, this, [this]() {
            if (m_state == State::Running)
                finish(Failed, tr("the module is no longer connected"));
        });
    }
}

ConfigJob::~ConfigJob() = default;

KAVIModuleInterface* ConfigJob::module() const
{
    return m_module;
}

void ConfigJob::start()
{
    if (m_state != State::Idle)
        return;
    m_state = State::Running;
    QMetaObject::invokeMethod(this, &ConfigJob::nextStep, Qt::QueuedConnection);
}

void ConfigJob::cancel()
{
    if (m_state == State::Idle)
        finish(Cancelled);
    else if (m_state == State::Running)
        m_cancelRequested = true;
    // A step on its way ends in stepDone(), which sees the request on the next turn.
}

void ConfigJob::nextStep()
{
    if (m_state != State::Running || m_stepRunning)
        return;
    if (!m_module) {
        finish(Failed, tr("the module is no longer connected"));
        return;
    }
    if (m_cancelRequested && m_done < m_total) {
        finish(Cancelled);
        return;
    }
    if (m_done >= m_total) {
        conclude();
        if (m_state == State::Running)
            finish(NoError);
        return;
    }
    m_stepRunning = true;
    runStep(m_done);
}

void ConfigJob::stepDone()
{
    if (m_state != State::Running || !m_stepRunning)
        return;
    m_stepRunning = false;
    ++m_done;
    emit progress(m_done, m_total);
    // A module that answers at once does so before the request returns: the next step
    // comes on the next turn of the loop, so the chain never grows the stack, and a
    // Cancel clicked meanwhile is seen before the next request.
    QMetaObject::invokeMethod(this, &ConfigJob::nextStep, Qt::QueuedConnection);
}

void ConfigJob::fail(const QString& text)
{
    if (m_state == State::Running)
        finish(Failed, text);
}

void ConfigJob::finish(Error error, const QString& text)
{
    m_state = State::Finished;
    m_stepRunning = false;
    m_error = error;
    m_errorText = text;
    emit finished();
}
