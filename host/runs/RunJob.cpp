#include "RunJob.h"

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
