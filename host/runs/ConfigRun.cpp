#include "ConfigRun.h"

#include "Command.h"
#include "ConfigTransfer.h"
#include "HostLog.h"
#include "HostText.h"
#include "ModuleConfig.h"
#include "ModuleConnection.h"

#include <cstdio>

namespace {

QString valueText(bool known, qint64 value)
{
    return known ? QString::number(value) : QStringLiteral("?");
}

} // namespace

ConfigRun::ConfigRun(ModuleConnection* connection, int address, QObject* parent)
    : QObject(parent)
    , m_connection(connection)
    , m_address(address)
{
}

ExitCode ConfigRun::fail(const QString& message)
{
    qCWarning(lcHost).noquote() << message;
    return ExitCode::Failed;
}

ExitCode ConfigRun::save(const QString& path)
{
    ConfigTransfer transfer(m_connection->module(), m_address);
    ModuleConfig config;
    QString error;
    if (!transfer.read(&config, &error))
        return fail(tr("--save-config: %1; no file was written").arg(error));
    if (!config.save(path, &error))
        return fail(tr("--save-config: %1").arg(error));
    return ExitCode::Done;
}

ExitCode ConfigRun::diff(const QString& path)
{
    ModuleConfig config;
    QString error;
    if (!ModuleConfig::load(path, &config, &error))
        return fail(tr("--diff-config: %1").arg(error));
    ConfigTransfer transfer(m_connection->module(), m_address);
    if (!transfer.check(config, &error))
        return fail(tr("--diff-config: %1").arg(error));
    int unread = 0;
    const QList<ConfigTransfer::Difference> differences = transfer.compare(config, &unread);
    if (unread > 0)
        return fail(tr("--diff-config: %1 of %2 values could not be read from %3")
                        .arg(unread)
                        .arg(config.values.size())
                        .arg(m_connection->description().name()));
    for (const ConfigTransfer::Difference& d : differences) {
        const QString line = QStringLiteral("%1.%2\tfile=%3\tmodule=%4")
                                 .arg(d.axis)
                                 .arg(d.role)
                                 .arg(d.fileValue)
                                 .arg(valueText(d.moduleKnown, d.moduleValue));
        if (!HostText::printLine(m_report, line))
            return fail(tr("--diff-config: the differences could not be written"));
    }
    return differences.isEmpty() ? ExitCode::Done : ExitCode::Differs;
}

ExitCode ConfigRun::apply(const QString& path)
{
    ModuleConfig config;
    QString error;
    if (!ModuleConfig::load(path, &config, &error))
        return fail(tr("--apply-config: %1").arg(error));
    ConfigTransfer transfer(m_connection->module(), m_address);
    // Not one write before the whole file is known to fit this module.
    if (!transfer.check(config, &error))
        return fail(tr("--apply-config: %1; nothing was written").arg(error));
    int unread = 0;
    const QList<ConfigTransfer::Difference> differences = transfer.compare(config, &unread);
    const QList<ConfigTransfer::Failure> failures = transfer.apply(differences);
    for (const ConfigTransfer::Failure& f : failures) {
        const QString line = QStringLiteral("%1.%2\twanted=%3\tmodule=%4\tstatus=%5")
                                 .arg(f.axis)
                                 .arg(f.role)
                                 .arg(f.wanted)
                                 .arg(valueText(f.heldKnown, f.held))
                                 .arg(f.status);
        if (!HostText::printLine(m_report, line))
            return fail(tr("--apply-config: the values that did not take could not be written to standard output"));
    }
    if (!failures.isEmpty()) {
        qCWarning(lcHost).noquote() << tr("--apply-config: %1 of %2 changed values did not take on %3")
                                           .arg(failures.size())
                                           .arg(differences.size())
                                           .arg(m_connection->description().name());
        return ExitCode::Incomplete;
    }
    return ExitCode::Done;
}
