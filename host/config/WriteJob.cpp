/*
 * Writes one value to a parameter and reads it back, filling a WriteCheck from the two answers'
 * statuses and the value read. doStart() tells the watch to expect a check, sends the write, and
 * only when its answer comes decides whether to read back. finish() emits checked() before
 * result(), so a watch connected in the constructor journals the write before the job's owner
 * hears of it. problem() turns the check's outcome into text. Each callback holds a QPointer, so
 * an answer that comes after the job is gone does nothing.
 */
#include "WriteJob.h"

#include "Command.h"
#include "KAVIParameter.h"
#include "WriteWatch.h"

WriteJob::WriteJob(Model::KAVIParameter* parameter, int axis, qint64 value, WriteWatch* watch, QObject* parent)
    : Job(parent)
    , m_parameter(parameter)
    , m_axis(axis)
    , m_number(parameter ? parameter->description().number : -1)
    , m_watch(watch)
{
    // The value sits in the check from the start, so the watch and problem() have it even when no
    // write goes out.
    m_check.written = value;
    setTotalAmount(1);
    if (watch)
        connect(this, &WriteJob::checked, watch, &WriteWatch::checked);
}

WriteJob::~WriteJob() = default;

void WriteJob::doStart()
{
    // A parameter gone before the start ends the job with an error, with no expectCheck() and no
    // checked(), so the watch hears nothing of it.
    if (!m_parameter) {
        setError(UserDefinedError);
        emitResult();
        return;
    }
    if (m_watch)
        m_watch->expectCheck(m_axis, m_number, m_check.written);
    QPointer<WriteJob> self(this);
    m_parameter->requestWrite(m_check.written, [self](bool ok) {
        if (!self)
            return;
        // A failed answer takes the parameter's own status; a parameter gone meanwhile counts as
        // disconnected.
        self->m_check.writeStatus = ok ? int(Command::StatusOk)
                                       : self->m_parameter ? self->m_parameter->lastStatus() : int(Command::StatusDisconnected);
        // Nothing went out, so there is nothing to read back; the check is told as it stands.
        if (!WriteCheck::wasSent(self->m_check.writeStatus))
            return self->finish();
        self->readBack();
    });
}

void WriteJob::readBack()
{
    QPointer<WriteJob> self(this);
    m_parameter->requestRead(CommandHandler::Urgency::Normal, [self](bool ok) {
        if (!self)
            return;
        self->m_check.readBackStatus = ok ? int(Command::StatusOk)
                                          : self->m_parameter ? self->m_parameter->lastStatus() : int(Command::StatusDisconnected);
        if (ok && self->m_parameter)
            self->m_check.readBack = self->m_parameter->lastKnownValue();
        self->finish();
    });
}

void WriteJob::finish()
{
    emit checked(m_axis, m_number, m_check);
    setProcessedAmount(1);
    emitResult();
}

QString WriteJob::problem() const
{
    const WriteCheck& c = m_check;
    switch (c.outcome()) {
    case WriteCheck::Outcome::Taken:
        return QString();
    case WriteCheck::Outcome::NotReadBack:
        return tr("written, but it could not be read back: %1").arg(Command::statusText(c.readBackStatus));
    case WriteCheck::Outcome::ReadsBackOther:
        // An answered write that reads back another value is told apart from an unanswered one
        // whose read finds another value.
        if (c.writeStatus == Command::StatusOk)
            return tr("written, but the module reads back %1").arg(c.readBack);
        return tr("the write got no answer (%1), and the module reads back %2")
            .arg(Command::statusText(c.writeStatus))
            .arg(c.readBack);
    case WriteCheck::Outcome::NotTaken:
        return tr("the module refused the value: %1").arg(Command::statusText(c.writeStatus));
    case WriteCheck::Outcome::NoAnswer:
    // These two, and any outcome the switch does not name, fall through to the text below.
    case WriteCheck::Outcome::NotSent:
        break;
    }
    return tr("the write got no answer (%1); the module may or may not hold the value")
        .arg(Command::statusText(c.writeStatus));
}
