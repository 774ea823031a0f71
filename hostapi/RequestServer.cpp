/*
 * Serves commands to a CommandTransport from three urgency queues, either at once on the caller's
 * thread or one job per queued call when threaded. Waiting reads of the same axis parameter are
 * merged so that one transaction answers them all. A served job's reply wakes its waiter through a
 * semaphore, else goes to m_finished, and m_drained is called once nothing is queued or in flight.
 * Every reply also feeds per-address health: a run of unanswered requests marks an address not
 * answering and starts a probe timer that queues GetVersion probes until it answers. A lost
 * connection marks the whole line. stop() empties the queues and refuses the waiters.
 */
#include "RequestServer.h"

#include "CommandTransport.h"

#include <QMutexLocker>
#include <QTimer>

RequestServer::RequestServer(CommandTransport* transport, QObject* parent)
    : QObject(parent)
    , m_transport(transport)
{
    // Health travels in signals, so it is registered for queued connections across threads.
    qRegisterMetaType<RequestServer::Health>();
}

RequestServer::~RequestServer() = default;

void RequestServer::setTransport(CommandTransport* transport)
{
    // Under the mutex because serve() reads m_transport under it on the serving thread.
    QMutexLocker lock(&m_mutex);
    m_transport = transport;
}

// Only plain GetAxisParameter reads of the same address, type and bank join. Probes never do, and
// neither does a waiting job with its own waiter, since its reply goes to that waiter alone; the
// incoming job may bring a waiter.
bool RequestServer::joins(const Job& waiting, const Job& job)
{
    const Command& a = waiting.request;
    const Command& b = job.request;
    return !waiting.probe && !job.probe && !waiting.waiter && a.command() == Command::GetAxisParameter
        && b.command() == Command::GetAxisParameter && a.address() == b.address() && a.type() == b.type()
        && a.motorBank() == b.motorBank();
}

// A reply made without the transport echoes the request's address, command, type and bank.
Command RequestServer::replyTo(const Command& request, int status)
{
    Command reply;
    reply.setAddress(request.address());
    reply.setCommand(request.command());
    reply.setType(request.type());
    reply.setMotorBank(request.motorBank());
    reply.setStatus(status);
    return reply;
}

void RequestServer::refuse(const Job& job)
{
    // A job with no waiter has nobody to wake here; stop() returns its request instead.
    if (!job.waiter)
        return;
    {
        QMutexLocker lock(&job.waiter->mutex);
        if (job.waiter->abandoned)
            return;
        job.waiter->reply = replyTo(job.request, Command::StatusStopped);
        job.waiter->delivered = true;
        // unsent tells the woken waiter that the request never went out.
        job.waiter->unsent = true;
    }
    // Released after the waiter's mutex is unlocked, so the woken thread can take it at once.
    job.waiter->done.release();
}

std::vector<Command> RequestServer::stop()
{
    std::vector<Job> dropped;
    {
        QMutexLocker lock(&m_mutex);
        // Set before the queues are emptied, so any enqueue from here on is refused instead of
        // queued.
        m_stopped = true;
        // Collected most urgent first, so the returned requests come in that order too.
        for (int level = 2; level >= 0; --level) {
            for (Job& job : m_queues[level])
                dropped.push_back(std::move(job));
            m_queues[level].clear();
        }
    }
    std::vector<Command> requests;
    for (const Job& job : dropped) {
        refuse(job);
        // Probes are dropped silently, as nobody outside asked for them.
        if (!job.probe)
            requests.push_back(job.request);
    }
    return requests;
}

void RequestServer::enqueue(Job job)
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_stopped) {
            lock.unlock();
            refuse(job);
            return;
        }
        // A read already waiting serves this one too; it moves up if this one is more urgent.
        for (int level = 0; level < 3; ++level) {
            std::deque<Job>& queue = m_queues[level];
            for (auto it = queue.begin(); it != queue.end(); ++it) {
                if (!joins(*it, job))
                    continue;
                // The waiting job keeps its request and gains the newcomer's completions. It goes
                // to the back of the queue of the higher urgency: a level-0 read joined by a
                // level-2 one moves to the end of level 2 and loses its old place.
                Job merged = std::move(*it);
                queue.erase(it);
                for (Completion& c : job.completions)
                    merged.completions.push_back(std::move(c));
                merged.waiter = job.waiter;
                merged.urgency = std::max(merged.urgency, job.urgency);
                m_queues[int(merged.urgency)].push_back(std::move(merged));
                // Unlocked first because schedule() locks m_mutex itself when threaded.
                lock.unlock();
                schedule();
                return;
            }
        }
        m_queues[int(job.urgency)].push_back(std::move(job));
    }
    schedule();
}

// Serves the job on the caller's thread at once, taking over every queued read it joins so their
// completions are served by this one transaction.
Command RequestServer::serveNow(Job& job)
{
    if (m_stopped)
        return replyTo(job.request, Command::StatusStopped);
    {
        QMutexLocker lock(&m_mutex);
        for (std::deque<Job>& queue : m_queues) {
            for (auto it = queue.begin(); it != queue.end();) {
                if (joins(*it, job)) {
                    for (Completion& c : it->completions)
                        job.completions.push_back(std::move(c));
                    it = queue.erase(it);
                } else {
                    ++it;
                }
            }
        }
    }
    return serve(job);
}

int RequestServer::pendingCount() const
{
    QMutexLocker lock(&m_mutex);
    // Counts the job being served as well as the queued ones.
    return int(m_queues[0].size() + m_queues[1].size() + m_queues[2].size()) + m_inFlight;
}

bool RequestServer::takeNext(Job* job)
{
    QMutexLocker lock(&m_mutex);
    if (m_stopped)
        return false;
    // Most urgent level first, first in first out within a level. The job counts as in flight
    // until serveQueued() is done with it.
    for (int level = 2; level >= 0; --level) {
        if (!m_queues[level].empty()) {
            *job = std::move(m_queues[level].front());
            m_queues[level].pop_front();
            ++m_inFlight;
            return true;
        }
    }
    return false;
}

void RequestServer::schedule()
{
    if (!m_threaded) {
        // Served at once; a job queued while one is being finished waits for the loop.
        if (m_serving)
            return;
        m_serving = true;
        serveQueued();
        m_serving = false;
        return;
    }
    QMutexLocker lock(&m_mutex);
    // At most one queued call is outstanding; serveQueued() clears the flag before it takes a job.
    if (m_scheduled)
        return;
    m_scheduled = true;
    // One job per turn of the line thread's event loop, so the port's own events and the
    // probe timer get their turn between requests.
    QMetaObject::invokeMethod(this, &RequestServer::serveQueued, Qt::QueuedConnection);
}

void RequestServer::serveQueued()
{
    if (m_threaded) {
        QMutexLocker lock(&m_mutex);
        // Cleared first, so a job enqueued while this one is served schedules another turn.
        m_scheduled = false;
    }
    Job job;
    while (takeNext(&job)) {
        const Command reply = serve(job);
        bool toWaiter = false;
        if (job.waiter) {
            QMutexLocker lock(&job.waiter->mutex);
            // For an abandoned waiter the reply goes to m_finished instead, with the completions
            // still in the job.
            if (!job.waiter->abandoned) {
                job.waiter->reply = reply;
                job.waiter->completions = std::move(job.completions);
                job.waiter->delivered = true;
                toWaiter = true;
            }
        }
        // Handed on before it stops counting as pending: whoever sees nothing pending
        // finds its completion on its way already.
        if (toWaiter)
            job.waiter->done.release();
        else if (m_finished)
            m_finished(job, reply);
        bool drained = false;
        {
            QMutexLocker lock(&m_mutex);
            --m_inFlight;
            // Read under the same lock as the decrement, so a job queued meanwhile keeps drained
            // false.
            drained = m_inFlight == 0 && m_queues[0].empty() && m_queues[1].empty() && m_queues[2].empty();
        }
        if (drained && m_drained)
            m_drained();
        if (m_threaded) {
            // Threaded, only one job is served per call; the next turn is queued only when work
            // remains.
            if (pendingCount() > 0)
                schedule();
            return;
        }
    }
}

Command RequestServer::serve(const Job& job)
{
    const Command& request = job.request;
    Command reply;
    reply.setAddress(request.address());
    reply.setCommand(request.command());
    reply.setType(request.type());
    reply.setMotorBank(request.motorBank());

    CommandTransport* transport = nullptr;
    {
        QMutexLocker lock(&m_mutex);
        transport = m_transport;
    }
    const int address = request.address();
    // A scan's replies count toward health only when they show the connection gone.
    const bool accounted = !job.scan;
    if (!transport || !transport->isConnected()) {
        reply.setStatus(Command::StatusDisconnected);
        count(reply);
        account(address, reply.status());
        return reply;
    }
    // Probes and scans still go out, as they are what finds the address again.
    if (health(address) == Health::NotAnswering && !job.probe && !job.scan) {
        // Waiting out a timeout per request would only stall whoever asked.
        reply.setStatus(Command::StatusNotAnswering);
        count(reply);
        return reply;
    }
    // A read may be asked again when its frame or its answer was lost on the way; a
    // write may not, as the module may have taken it. A transport that answers at once
    // has no way to lose one.
    const bool read = request.command() == Command::GetAxisParameter || request.command() == Command::GetVersion;
    // A threaded, non-probe GetAxisParameter or GetVersion gets 1 + ReadRetries attempts. Writes,
    // probes and anything served inline get one.
    const int attempts = read && !job.probe && m_threaded ? 1 + ReadRetries : 1;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        // A failed transaction that left the status OK is marked a bad reply, so it never reads as
        // success.
        if (!transport->transact(request, reply) && reply.status() == Command::StatusOk)
            reply.setStatus(Command::StatusBadReply);
        // StatusLostAfterSend is kept, as it tells that the request may have reached the module.
        if (!transport->isConnected() && reply.status() != Command::StatusLostAfterSend)
            reply.setStatus(Command::StatusDisconnected);
        count(reply);
        if (accounted || !transport->isConnected())
            account(address, reply.status());
        // Retries stop on any answer, or as soon as the address is no longer Answering, for
        // example when this attempt reached the limit.
        if (!Command::isNoAnswer(reply.status()) || health(address) != Health::Answering)
            break;
    }
    return reply;
}

void RequestServer::count(const Command& reply)
{
    // Counts every attempt, retries included.
    ++m_requests;
    if (!reply.isOk())
        ++m_failed;
}

void RequestServer::account(int address, int status)
{
    // Only a line of its own can stop answering; a transport that answers at once is
    // asked every time. A stopped request says nothing of the module.
    if (!m_threaded || status == Command::StatusNotAnswering || status == Command::StatusStopped)
        return;
    if (status == Command::StatusDisconnected || status == Command::StatusLostAfterSend) {
        // Address -1 stands for the whole line.
        setHealth(-1, Health::Lost);
        return;
    }
    AddressHealth h;
    {
        QMutexLocker lock(&m_mutex);
        h = m_addresses.value(address);
    }
    if (Command::isNoAnswer(status)) {
        ++h.noAnswerRun;
        // since is stamped only on reaching NoAnswerLimit while the address is still marked
        // answering, so it keeps the moment it first went quiet.
        if (h.noAnswerRun >= NoAnswerLimit && !h.notAnswering)
            h.since = QDateTime::currentDateTime();
    } else {
        // Any answer from the module, a refusal included, shows that it is there.
        h.noAnswerRun = 0;
    }
    const bool wasNotAnswering = h.notAnswering;
    // NoAnswerLimit no-answers in a row mark the address; a single answer of any kind clears the
    // run and the mark.
    h.notAnswering = h.noAnswerRun >= NoAnswerLimit;
    {
        QMutexLocker lock(&m_mutex);
        m_addresses.insert(address, h);
    }
    if (h.notAnswering != wasNotAnswering)
        setHealth(address, h.notAnswering ? Health::NotAnswering : Health::Answering);
}

RequestServer::Health RequestServer::lineHealth() const
{
    // Lost outranks not answering, which outranks answering.
    if (m_lost.load())
        return Health::Lost;
    QMutexLocker lock(&m_mutex);
    for (const AddressHealth& h : m_addresses) {
        if (h.notAnswering)
            return Health::NotAnswering;
    }
    return Health::Answering;
}

void RequestServer::setHealth(int address, Health health)
{
    // Only the whole-line call sets or clears m_lost, so setHealth(-1, Answering) ends a lost
    // state.
    if (address < 0)
        m_lost = health == Health::Lost;
    bool probing = false;
    {
        QMutexLocker lock(&m_mutex);
        for (const AddressHealth& h : qAsConst(m_addresses))
            probing = probing || h.notAnswering;
    }
    // Probes run only while some address is quiet and the line is not lost.
    probing = probing && !m_lost.load();
    if (probing) {
        if (!m_probeTimer) {
            // Made on first need, parented to the server, so it lives in the thread that first
            // marks an address quiet.
            m_probeTimer = new QTimer(this);
            m_probeTimer->setInterval(ProbeIntervalMs);
            connect(m_probeTimer, &QTimer::timeout, this, &RequestServer::probe);
        }
        if (!m_probeTimer->isActive())
            m_probeTimer->start();
    } else if (m_probeTimer) {
        m_probeTimer->stop();
    }
    if (address >= 0)
        emit addressHealthChanged(address, health);
    const Health line = lineHealth();
    // exchange stores the new line health and emits only when it differs.
    if (m_lineHealth.exchange(line) != line)
        emit healthChanged(line);
}

void RequestServer::probe()
{
    QList<int> quiet;
    {
        QMutexLocker lock(&m_mutex);
        for (auto it = m_addresses.cbegin(); it != m_addresses.cend(); ++it) {
            if (it->notAnswering)
                quiet.append(it.key());
        }
        // An address that still has a probe queued gets no second one, so slow probes do not pile
        // up.
        for (const std::deque<Job>& queue : m_queues) {
            for (const Job& job : queue) {
                if (job.probe)
                    quiet.removeAll(job.request.address());
            }
        }
    }
    for (const int address : qAsConst(quiet)) {
        Job job;
        job.request.setAddress(static_cast<unsigned char>(address));
        job.request.setCommand(Command::GetVersion);
        job.request.setType(1);
        // Background urgency, so probes wait behind every other request.
        job.urgency = Urgency::Background;
        job.probe = true;
        enqueue(std::move(job));
    }
}

RequestServer::Health RequestServer::health() const
{
    return lineHealth();
}

RequestServer::Health RequestServer::health(int address) const
{
    if (m_lost.load())
        return Health::Lost;
    QMutexLocker lock(&m_mutex);
    return m_addresses.value(address).notAnswering ? Health::NotAnswering : Health::Answering;
}

QDateTime RequestServer::notAnsweringSince() const
{
    QMutexLocker lock(&m_mutex);
    QDateTime first;
    for (const AddressHealth& h : m_addresses) {
        // The earliest since among quiet addresses; an invalid time when none is quiet.
        if (h.notAnswering && (!first.isValid() || h.since < first))
            first = h.since;
    }
    return first;
}

QDateTime RequestServer::notAnsweringSince(int address) const
{
    QMutexLocker lock(&m_mutex);
    const AddressHealth h = m_addresses.value(address);
    return h.notAnswering ? h.since : QDateTime();
}

void RequestServer::resetHealth()
{
    {
        QMutexLocker lock(&m_mutex);
        m_addresses.clear();
    }
    // Clears the lost flag and stops the probe timer, then signals if the line's health changed.
    setHealth(-1, Health::Answering);
}

void RequestServer::shutDown()
{
    // Only probing stops; the queues are left as they are, and a later setHealth() can start the
    // timer again.
    if (m_probeTimer)
        m_probeTimer->stop();
}
