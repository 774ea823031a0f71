/*
 * Logs the catalog's errors as warnings, then prints its listing to standard output one line each.
 * The first line that cannot be printed ends the run with Failed.
 */
#include "ListRun.h"

#include "HostLog.h"
#include "HostText.h"
#include "ModuleCatalog.h"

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

ExitCode listModules(const ModuleCatalog& catalog)
{
    for (const QString& broken : catalog.errors())
        qCWarning(lcHostModule).noquote() << broken;
    for (const QString& line : catalog.listing()) {
        if (!HostText::printLine(stdout, line))
            return fail(tr("the list could not be written to standard output"));
    }
    return ExitCode::Done;
}

} // namespace ListRun
