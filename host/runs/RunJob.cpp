/*
 * end stores the code and reports it to the Job: Done gives NoError, and any other code gives
 * UserDefinedError plus its number. Incomplete, for example, gives UserDefinedError + 2. A
 * positive address prefixes warnings and report lines.
 */
#include "RunJob.h"

#include "HostLog.h"
#include "HostText.h"

RunJob::RunJob(QObject* parent)
    : Job(parent)
{
}

void RunJob::end(ExitCode code, const QString& reason)
{
    m_code = code;
    setError(code.isDone() ? NoError : UserDefinedError + code.toInt());
    setErrorText(reason);
    emitResult();
}

QString RunJob::aboutAddress(int address, const QString& message)
{
    return tr("address %1: %2").arg(address).arg(message);
}

void RunJob::warn(const QString& message) const
{
    qCWarning(lcHost).noquote() << (m_address > 0 ? aboutAddress(m_address, message) : message);
}

bool RunJob::printReport(FILE* stream, const QString& line) const
{
    return HostText::printLine(stream, m_address > 0 ? QStringLiteral("%1\t%2").arg(m_address).arg(line) : line);
}
