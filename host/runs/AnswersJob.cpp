#include "AnswersJob.h"

#include "CommandHandler.h"

#include <QTimer>

namespace {

// Turns of the event loop with nothing asked: a page's deferred work (a queued call, a
// zero timer) and what it asked in turn has had its chance by then.
constexpr int QuietTurns = 3;
// The channel says it is idle from the line's thread; this looks again should that
// word cross a request queued meanwhile.
constexpr int LookAgainMs = 50;

} // namespace

AnswersJob::AnswersJob(CommandHandler* handler, QObject* parent)
    : Job(parent)
    , m_handler(handler)
{
}

AnswersJob* AnswersJob::startFor(CommandHandler* handler, QObject* owner, const std::function<void()>& then)
{
    auto* job = new AnswersJob(handler, owner);
    QObject::connect(job, &Job::result, owner, [job, then]() {
        job->deleteLater();
        then();
    });
    job->start();
    return job;
}

void AnswersJob::doStart()
{
    look();
}

void AnswersJob::look()
{
    QTimer::singleShot(0, this, [this]() {
        if (!m_handler || m_handler->pendingCount() == 0) {
            if (++m_quietTurns >= QuietTurns)
                emitResult();
            else
                look();
            return;
        }
        m_quietTurns = 0;
        // Whichever comes first of idle and a look again goes on; the other is dropped.
        const auto resume = [this]() {
            if (!m_idle)
                return;
            disconnect(m_idle);
            m_idle = {};
            look();
        };
        m_idle = connect(m_handler, &CommandHandler::idle, this, resume);
        QTimer::singleShot(LookAgainMs, this, resume);
    });
}
