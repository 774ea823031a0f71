/*
 * Compares a configuration with the module, one read per value. prepare() loads the file when a
 * path was given, checks it against the module and sets the step count. Each step reads one
 * parameter, and note() records the value when it is unknown or differs from the file's.
 */
#include "ConfigCompareJob.h"

#include "Command.h"
#include "KAVIModuleInterface.h"
#include "KAVIParameter.h"

ConfigCompareJob::ConfigCompareJob(KAVIModuleInterface* module, const QString& path, QObject* parent)
    : ConfigJob(module, parent)
    , m_path(path)
    , m_transfer(module)
{
}

ConfigCompareJob::ConfigCompareJob(KAVIModuleInterface* module, const ModuleConfig& config, QObject* parent)
    : ConfigJob(module, parent)
    , m_config(config)
    , m_transfer(module)
{
}

bool ConfigCompareJob::prepare()
{
    // Runs once: a later call, as start() makes after an explicit prepare(), only returns the
    // first outcome.
    if (m_prepared)
        return error() == NoError;
    m_prepared = true;
    QString text;
    if (!module()) {
        setError(Failed);
        setErrorText(moduleGoneText());
        return false;
    }
    // An empty path means the configuration was handed over already loaded.
    if (!m_path.isEmpty() && !ModuleConfig::load(m_path, &m_config, &text)) {
        setError(FileError);
        setErrorText(text);
        return false;
    }
    // Not one read before the whole file is known to fit this module.
    if (!m_transfer.check(m_config, &text)) {
        setError(MismatchError);
        setErrorText(text);
        return false;
    }
    setTotal(m_config.values.size());
    return true;
}

void ConfigCompareJob::runStep(int index)
{
    const ModuleConfig::Value v = m_config.values.at(index);
    Model::KAVIParameter* p = m_transfer.parameter(v.axis, v.role);
    if (!p) {
        note(v, nullptr);
        stepDone();
        return;
    }
    // The job may be deleted before the answer arrives; the guard then drops the answer.
    QPointer<ConfigCompareJob> self(this);
    p->requestRead(CommandHandler::Urgency::Normal, [self, v, p](bool) {
        if (!self)
            return;
        self->note(v, p);
        self->stepDone();
    });
}

void ConfigCompareJob::note(const ModuleConfig::Value& v, const Model::KAVIParameter* p)
{
    ConfigTransfer::Difference d;
    d.axis = v.axis;
    d.role = v.role;
    d.fileValue = v.value;
    if (p) {
        d.description = p->description();
        d.moduleKnown = p->isValueKnown();
        d.moduleValue = p->lastKnownValue();
        d.status = p->lastStatus();
    } else {
        // A role the module lacks stays unknown with the wrong-type status, so it is listed and
        // counted as unread.
        d.status = Command::StatusWrongType;
    }
    if (!d.moduleKnown)
        ++m_unread;
    // File 200 against a known module value of 200 is not listed; an unknown module value is
    // always listed.
    if (!d.moduleKnown || d.moduleValue != d.fileValue)
        m_differences.append(d);
}
