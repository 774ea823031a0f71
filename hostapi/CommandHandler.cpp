/*
 * Sends commands through a RequestServer that holds the queue, either on the caller's thread or on
 * a private "line" thread. request() blocks for one answer, bounded by a wait limit when threaded.
 * submit and submitScan queue jobs whose completions run later on the handler's thread. Both
 * routes announce replies and detect the change from connected to disconnected. stopSending drops
 * whatever is queued. stopThread brings the server and transport home before the thread ends.
 * Health and counters are read straight from the server.
 */
#include "CommandHandler.h"

#include "CommandTransport.h"

#include <QPointer>
#include <QThread>

CommandHandler::CommandHandler(CommandTransport* transport, QObject* parent)
    : QObject(parent)
    , m_transport(transport)
    , m_server(new RequestServer(transport))
{
    // Registered so that Command and Health can travel in queued calls and signals between
    // threads.
    qRegisterMetaType<Command>();
    qRegisterMetaType<CommandHandler::Health>();
    // Finished jobs come from the line's thread; their completions belong on ours.
    m_server->setFinishedHandler([this](const RequestServer::Job& job, const Command& reply) {
        // Unthreaded, the job finishes inline, before the server returns to its caller.
        if (QThread::currentThread() == thread()) {
            finish(job, reply);
            return;
        }
        // Job and reply are captured by value and posted to the handler's thread, where
        // completions and signals are expected.
        QMetaObject::invokeMethod(this, [this, job, reply]() { finish(job, reply); }, Qt::QueuedConnection);
    });
    // Said once the completions posted before it have run.
    m_server->setDrainedHandler([this]() {
        QMetaObject::invokeMethod(
            this,
            [this]() {
                // Checked again when this runs, because jobs may have been queued since the drain;
                // idle is emitted only with nothing pending.
                if (m_server->pendingCount() == 0)
                    emit idle();
            },
            Qt::QueuedConnection);
    });
    // The server may live on the line thread, so Qt's default connection queues these signals onto
    // the handler's thread.
    connect(m_server, &RequestServer::healthChanged, this, &CommandHandler::healthChanged);
    connect(m_server, &RequestServer::addressHealthChanged, this, &CommandHandler::addressHealthChanged);
}

CommandHandler::~CommandHandler()
{
    // The thread is stopped first, so the server is back on this thread before it is deleted.
    stopThread();
    delete m_server;
}

void CommandHandler::stopThread()
{
    if (!m_thread)
        return;
    QThread* home = thread();
    RequestServer* server = m_server;
    QObject* transportObject = m_transportObject;
    // Objects of the line come home before their thread ends, so they are closed and
    // destroyed where their owners expect them.
    runOnLine([server, transportObject, home]() {
        server->shutDown();
        // Qt only pushes an object from its current thread, so the move home has to run on the
        // line thread itself.
        server->moveToThread(home);
        if (transportObject)
            transportObject->moveToThread(home);
    });
    // quit ends the thread's event loop; wait blocks until the thread has finished, so deleting it
    // is then allowed.
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    // From here on, requests are served on the caller's thread.
    m_server->setThreaded(false);
}

void CommandHandler::setTransport(CommandTransport* transport)
{
    m_transport = transport;
    m_server->setTransport(transport);
    // The new transport's state becomes the baseline, so the swap itself never counts as a
    // disconnection.
    m_wasConnected = isConnected();
}

CommandTransport* CommandHandler::transport() const
{
    return m_transport;
}

bool CommandHandler::isConnected() const
{
    return m_transport && m_transport->isConnected();
}

void CommandHandler::serveOnOwnThread(QObject* transportObject)
{
    // A second call is ignored, and its transport object is not moved.
    if (m_thread)
        return;
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("line"));
    m_transportObject = transportObject;
    if (transportObject)
        transportObject->moveToThread(m_thread);
    m_server->moveToThread(m_thread);
    m_server->setThreaded(true);
    m_thread->start();
}

bool CommandHandler::isThreaded() const
{
    return m_thread != nullptr;
}

void CommandHandler::runOnLine(const std::function<void()>& function)
{
    // Running directly when unthreaded, or when already on the line, avoids a blocking queued call
    // to its own thread, which would deadlock.
    if (!m_thread || QThread::currentThread() == m_thread) {
        function();
        return;
    }
    // Blocks the caller until the function has run on the server's thread.
    QMetaObject::invokeMethod(m_server, function, Qt::BlockingQueuedConnection);
}

void CommandHandler::announce(const Command& request, const Command& reply, bool waited)
{
    emit replyReceived(request, reply);
    emit exchanged(request, reply, waited);
    const bool connected = isConnected();
    // Emitted only on the change from connected to disconnected, once per loss.
    if (m_wasConnected && !connected)
        emit disconnected();
    m_wasConnected = connected;
}

void CommandHandler::finish(const RequestServer::Job& job, const Command& reply)
{
    // Probe jobs announce nothing, but their completions still run.
    if (!job.probe)
        announce(job.request, reply, false);
    for (const RequestServer::Completion& done : job.completions)
        done(reply);
}

bool CommandHandler::request(const Command& request, Command& reply)
{
    // While stopped, nothing is sent or emitted; the caller gets a StatusStopped reply and false.
    if (m_server->isStopped()) {
        reply = RequestServer::replyTo(request, Command::StatusStopped);
        return false;
    }
    emit requestSent(request);
    RequestServer::Job job;
    job.request = request;
    job.urgency = Urgency::Waiting;
    bool sent = true;
    if (!m_thread) {
        // Unthreaded: the server answers synchronously on this thread.
        reply = m_server->serveNow(job);
    } else {
        auto waiter = std::make_shared<RequestServer::Waiter>();
        job.waiter = waiter;
        m_server->enqueue(std::move(job));
        // The acquire result is not used. Whether the reply came is read under the waiter's mutex,
        // so a reply delivered just after the timeout but before the lock is still taken.
        waiter->done.tryAcquire(1, m_waitLimitMs);
        QMutexLocker lock(&waiter->mutex);
        if (waiter->delivered) {
            reply = waiter->reply;
            // The job was moved into the queue, so its completions come back only through the
            // waiter.
            job.completions = std::move(waiter->completions);
            sent = !waiter->unsent;
        } else {
            // The line thread still holds the request; its answer, if any, goes nowhere.
            waiter->abandoned = true;
            // A timed-out request gets a StatusTimeout reply and is still announced as exchanged.
            reply = RequestServer::replyTo(request, Command::StatusTimeout);
        }
    }
    // A request the stop kept off the wire was never exchanged.
    if (sent)
        announce(request, reply, true);
    else
        emit dropped(request);
    for (const RequestServer::Completion& done : job.completions)
        done(reply);
    // True only for StatusOk; the reply holds the status either way.
    return reply.isOk();
}

void CommandHandler::submit(const Command& request, QObject* context, ReplyFunction done, Urgency urgency)
{
    queue(request, context, std::move(done), urgency, false);
}

void CommandHandler::submitScan(const Command& request, QObject* context, ReplyFunction done)
{
    queue(request, context, std::move(done), Urgency::Normal, true);
}

void CommandHandler::queue(const Command& request, QObject* context, ReplyFunction done, Urgency urgency, bool scan)
{
    // While stopped, a queued request is discarded silently: no requestSent, and its completion
    // never runs.
    if (m_server->isStopped())
        return;
    emit requestSent(request);
    RequestServer::Job job;
    job.request = request;
    job.urgency = urgency;
    job.scan = scan;
    if (done) {
        // A completion whose context object has been destroyed is skipped; with a null context,
        // the completion always runs.
        QPointer<QObject> guard(context);
        const bool guarded = context != nullptr;
        job.completions.push_back([guard, guarded, done](const Command& reply) {
            if (!guarded || guard)
                done(reply);
        });
    }
    m_server->enqueue(std::move(job));
}

void CommandHandler::stopSending(QObject* context, const std::function<void()>& done)
{
    // stop() returns the requests that never went out, and each one is reported as dropped.
    for (const Command& request : m_server->stop())
        emit dropped(request);
    QPointer<QObject> guard(context);
    const auto report = [this, guard, done]() {
        QMetaObject::invokeMethod(
            this,
            [guard, done]() {
                // done is skipped if the context object is gone by then.
                if (guard)
                    done();
            },
            Qt::QueuedConnection);
    };
    // Even unthreaded, done is posted, not called, so it never runs inside stopSending.
    if (!m_thread) {
        report();
        return;
    }
    // The line's thread takes this after the job it serves now; that job's answer was
    // posted here before this, so done comes after it is announced.
    QMetaObject::invokeMethod(m_server, report, Qt::QueuedConnection);
}

bool CommandHandler::isStopped() const
{
    return m_server->isStopped();
}

int CommandHandler::pendingCount() const
{
    return m_server->pendingCount();
}

CommandHandler::Health CommandHandler::health() const
{
    return m_server->health();
}

QDateTime CommandHandler::notAnsweringSince() const
{
    return m_server->notAnsweringSince();
}

CommandHandler::Health CommandHandler::health(int address) const
{
    return m_server->health(address);
}

QDateTime CommandHandler::notAnsweringSince(int address) const
{
    return m_server->notAnsweringSince(address);
}

int CommandHandler::requestCount() const
{
    return m_server->requestCount();
}

int CommandHandler::failedCount() const
{
    return m_server->failedCount();
}

void CommandHandler::resetHealth()
{
    RequestServer* server = m_server;
    // Runs on the line thread and blocks until the reset is done; only then is the connection
    // baseline taken again.
    runOnLine([server]() { server->resetHealth(); });
    m_wasConnected = isConnected();
}
