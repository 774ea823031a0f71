#include "ApplyPlanJob.h"

#include "ConfigCompareJob.h"
#include "KAVIModuleInterface.h"

ApplyPlanJob::ApplyPlanJob(KAVIModuleInterface* module, const QString& path, QObject* parent)
    : Job(parent)
    , m_module(module)
    , m_path(path)
{
}

ApplyPlanJob::ApplyPlanJob(KAVIModuleInterface* module, const ModuleConfig& config, QObject* parent)
    : Job(parent)
    , m_module(module)
    , m_config(config)
{
}

ApplyPlanJob::~ApplyPlanJob() = default;

KAVIModuleInterface* ApplyPlanJob::module() const
{
    return m_module;
}

bool ApplyPlanJob::prepare()
{
    if (m_prepared)
        return error() == NoError;
    m_prepared = true;
    QString text;
    if (!m_module) {
        setError(ReadError);
        setErrorText(tr("the module is no longer connected"));
        return false;
    }
    if (!m_path.isEmpty() && !ModuleConfig::load(m_path, &m_config, &text)) {
        setError(FileError);
        setErrorText(text);
        return false;
    }
    // Not one read before the whole file is known to fit this module.
    if (!ConfigTransfer(m_module).check(m_config, &text)) {
        setError(MismatchError);
        setErrorText(text);
        return false;
    }
    setTotalAmount(total());
    return true;
}

void ApplyPlanJob::doStart()
{
    if (!prepare()) {
        emitResult();
        return;
    }
    m_compare = new ConfigCompareJob(m_module, m_config, this);
    connect(m_compare, &Job::progress, this, [this](qint64 done, qint64) { setProcessedAmount(done); });
    connect(m_compare, &Job::result, this, &ApplyPlanJob::compared);
    m_compare->start();
}

bool ApplyPlanJob::doKill()
{
    // The read on its way is answered first; its result ends this one.
    if (!m_compare)
        return true;
    m_compare->kill();
    return false;
}

void ApplyPlanJob::compared()
{
    ConfigCompareJob* compare = m_compare;
    compare->deleteLater();
    if (compare->error() == KilledError)
        return finish(KilledError);
    if (compare->error() != NoError)
        return finish(ReadError, compare->errorText());
    m_differences = compare->differences();
    m_unread = compare->unread();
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
