/*
 * Lists the configurable parameters once at construction and reads them in turn. Each answer
 * either adds the value as it then stands or names the parameter as unread. conclude() then either
 * fails the job, naming the unread values, or builds the configuration from the values with the
 * module's address and the current time.
 */
#include "ConfigReadJob.h"

#include "KAVIModuleInterface.h"
#include "KAVIParameter.h"

ConfigReadJob::ConfigReadJob(KAVIModuleInterface* module, QObject* parent)
    : ConfigJob(module, parent)
    , m_wanted(ConfigTransfer(module).configurable())
{
    setTotal(m_wanted.size());
}

void ConfigReadJob::runStep(int index)
{
    const ConfigTransfer::Configurable c = m_wanted.at(index);
    QPointer<ConfigReadJob> self(this);
    c.parameter->requestRead(CommandHandler::Urgency::Normal, [self, c](bool ok) {
        if (!self)
            return;
        // The value as this answer left it: a page may change it before the last read.
        if (ok)
            self->m_values.append({c.axis, c.parameter->parameterRole(), c.parameter->description().number,
                                   c.parameter->lastKnownValue()});
        else
            self->m_unread.append(QStringLiteral("%1.%2").arg(c.axis).arg(c.parameter->parameterRole()));
        self->stepDone();
    });
}

void ConfigReadJob::conclude()
{
    if (!m_unread.isEmpty()) {
        // For example: "2 of 40 values could not be read from <module> (0.a, 1.b)".
        fail(tr("%1 of %2 values could not be read from %3 (%4)")
                 .arg(m_unread.size())
                 .arg(m_wanted.size())
                 .arg(module()->name(), m_unread.join(QStringLiteral(", "))));
        return;
    }
    ModuleConfig config = ModuleConfig::forModule(module()->description(), module()->address());
    config.values = m_values;
    config.saved = QDateTime::currentDateTime();
    // Set only on success, so config() stays empty after any failure.
    m_config = config;
}
