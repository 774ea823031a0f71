/*
 * Wraps a ConfigCompareJob it owns as a child. prepare() lets the comparison load and check the
 * file and takes its value count as this job's total. Starting forwards the comparison's progress.
 * When the comparison ends, its differences are taken over and checked against the ranges before
 * this job gives its result. A kill is passed on to a running comparison, and the comparison's
 * result then ends this job.
 */
#include "ApplyPlanJob.h"

#include "ConfigCompareJob.h"
#include "KAVIModuleInterface.h"

ApplyPlanJob::ApplyPlanJob(KAVIModuleInterface* module, const QString& path, QObject* parent)
    : Job(parent)
    , m_module(module)
    , m_compare(new ConfigCompareJob(module, path, this))
{
}

ApplyPlanJob::ApplyPlanJob(KAVIModuleInterface* module, const ModuleConfig& config, QObject* parent)
    : Job(parent)
    , m_module(module)
    , m_compare(new ConfigCompareJob(module, config, this))
{
}

ApplyPlanJob::~ApplyPlanJob() = default;

KAVIModuleInterface* ApplyPlanJob::module() const
{
    return m_module;
}

const ModuleConfig& ApplyPlanJob::config() const
{
    return m_compare->config();
}

bool ApplyPlanJob::prepare()
{
    if (m_compare->prepare()) {
        // Progress counts the file's values, just as the comparison's steps do.
        setTotalAmount(total());
        return true;
    }
    // A failed preparation reports the comparison's own error and text.
    setError(m_compare->error());
    setErrorText(m_compare->errorText());
    return false;
}

void ApplyPlanJob::doStart()
{
    if (!prepare()) {
        emitResult();
        return;
    }
    connect(m_compare, &Job::progress, this, [this](qint64 done, qint64) { setProcessedAmount(done); });
    connect(m_compare, &Job::result, this, &ApplyPlanJob::compared);
    m_compare->start();
}

bool ApplyPlanJob::doKill()
{
    // The read on its way is answered first; its result ends this one.
    if (!m_compare->isRunning())
        return true;
    m_compare->kill();
    return false;
}

void ApplyPlanJob::compared()
{
    // A comparison error is passed on unchanged, and no range is checked.
    if (m_compare->error() != NoError)
        return finish(m_compare->error(), m_compare->errorText());
    m_differences = m_compare->differences();
    m_unread = m_compare->unread();
    // A value the module holds outside the range may stay; one to be written may not.
    const QStringList outside = m_module ? ConfigTransfer(m_module).outsideRange(m_differences) : QStringList();
    if (!outside.isEmpty())
        return finish(OutsideRangeError, outside.join(QStringLiteral("; ")));
    finish(NoError);
}

void ApplyPlanJob::finish(int error, const QString& text)
{
    setError(error);
    setErrorText(text);
    emitResult();
}
