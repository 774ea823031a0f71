#include "ListRun.h"

#include "HostLog.h"
#include "HostText.h"
#include "ModuleCatalog.h"
#include "SerialLink.h"

#include <QCoreApplication>

#include <cstdio>

namespace ListRun {

static QString tr(const char* text)
{
    return QCoreApplication::translate("ListRun", text);
}

static ExitCode fail(const QString& message)
{
    qCWarning(lcHost).noquote() << message;
    return ExitCode::Failed;
}

static bool loadCatalog(const HostOptions& options, ModuleCatalog* catalog, QString* error)
{
    return catalog->load(options.modulesDir.isEmpty() ? ModuleCatalog::defaultFolder() : options.modulesDir, error);
}

ExitCode listModules(const HostOptions& options)
{
    ModuleCatalog catalog;
    QString error;
    if (!loadCatalog(options, &catalog, &error))
        return fail(error);
    for (const QString& broken : catalog.errors())
        qCWarning(lcHostModule).noquote() << broken;
    for (const QString& line : catalog.listing()) {
        if (!HostText::printLine(stdout, line))
            return fail(tr("the list could not be written to standard output"));
    }
    return ExitCode::Done;
}

ExitCode printScan(const HostOptions& options)
{
    ModuleCatalog catalog;
    QString error;
    if (!loadCatalog(options, &catalog, &error))
        return fail(error);
    SerialLink link(options.port, options.baudRate, options.timeoutMs, 1);
    if (!link.open(&error))
        return fail(error);
    const int timeout =
        options.scanTimeoutMs > 0 ? options.scanTimeoutMs : SerialLink::defaultScanTimeout(options.baudRate);
    const QList<SerialLink::Found> found = link.scan(timeout);
    for (const SerialLink::Found& f : found) {
        QString ignored;
        const ModuleDescription d = catalog.findByType(f.identity.moduleType, f.identity.firmwareVersion, &ignored);
        const QString line = QStringLiteral("%1\t%2\t%3\t%4")
                                 .arg(f.address)
                                 .arg(d.isValid() ? d.name() : tr("unknown type %1").arg(f.identity.moduleType))
                                 .arg(d.isValid() ? d.family() : QStringLiteral("-"))
                                 .arg(f.identity.firmwareVersion);
        if (!HostText::printLine(stdout, line))
            return fail(tr("the modules found could not be written to standard output"));
    }
    if (found.isEmpty())
        return fail(tr("no module answered on %1 at any address from %2 to %3")
                        .arg(options.port)
                        .arg(SerialLink::FirstScanAddress)
                        .arg(SerialLink::LastScanAddress));
    return ExitCode::Done;
}

} // namespace ListRun
