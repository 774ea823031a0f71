#pragma once

#include "Command.h"
#include "HostApiExport.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSemaphore>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class CommandTransport;
class QTimer;

// Serves requests to one transport, one at a time, on the thread it lives in, and keeps
// account of how each module on the line answers. After a few requests in a row to one
// address got no answer, that module counts as not answering: requests to it then fail
// at once instead of each waiting out its timeout, and a version request probes it
// about once a second until it answers again. Other modules on the line go on as before. Only the line's own thread touches the transport. A server that is not
// threaded serves a transport that answers at once (a simulation): it serves every
// request as it comes, asks none twice and keeps no account of the line.
class HOSTAPI_EXPORT RequestServer : public QObject
{
    Q_OBJECT
public:
    // Served in this order of precedence; within one, first come first served.
    enum class Urgency { Background, Normal, Waiting };
    enum class Health { Answering, NotAnswering, Lost };
    Q_ENUM(Health)

    // Three timeouts in a row rule out a dropped frame or a burst of noise.
    static constexpr int NoAnswerLimit = 3;
    static constexpr int ProbeIntervalMs = 1000;
    // A read that got no answer is asked once more before it counts as failed.
    static constexpr int ReadRetries = 1;

    using Completion = std::function<void(const Command& reply)>;

    // A reply to the request that no module gave: what its status says happened instead.
    static Command replyTo(const Command& request, int status);

    // What a caller that waits for a request holds on to. The answer goes either to the
    // waiter or, once the waiter gave up, to the completions like any other answer.
    struct Waiter
    {
        QSemaphore done;
        QMutex mutex;
        bool delivered = false;
        bool abandoned = false;
        // The request was dropped unsent: the server was stopped.
        bool unsent = false;
        Command reply;
        std::vector<Completion> completions;
    };

    struct Job
    {
        Command request;
        Urgency urgency = Urgency::Normal;
        std::vector<Completion> completions;
        std::shared_ptr<Waiter> waiter;
        bool probe = false;
        // A scan asks addresses that may be empty: no answer says nothing of the line.
        bool scan = false;
    };

    explicit RequestServer(CommandTransport* transport, QObject* parent = nullptr);
    ~RequestServer() override;

    // Everything below may be called from any thread.

    void setTransport(CommandTransport* transport);
    // Queues a job. A read of a parameter that is already waiting to be read joins that
    // read, so one answer serves both.
    void enqueue(Job job);
    // Serves one job now, on the caller's thread, ahead of everything queued, for a
    // server that is not threaded. Reads that were waiting for the same parameter join
    // it: their completions are moved into job.completions for the caller to run.
    Command serveNow(Job& job);
    int pendingCount() const;
    // Takes no job any more: the one being served ends as it would, what is queued is
    // dropped unserved (returned, oldest first per urgency), and so is whatever comes
    // later. A caller waiting for a dropped job is told at once (StatusStopped); the
    // completions of a dropped job never run.
    std::vector<Command> stop();
    bool isStopped() const { return m_stopped.load(); }
    bool isThreaded() const { return m_threaded; }
    void setThreaded(bool threaded) { m_threaded = threaded; }

    // The line's health: lost, not answering when any module on it is not, or answering.
    Health health() const;
    Health health(int address) const;
    QDateTime notAnsweringSince() const;
    QDateTime notAnsweringSince(int address) const;
    int requestCount() const { return m_requests.load(); }
    int failedCount() const { return m_failed.load(); }
    // The line was opened again: whatever was true of the old one is forgotten.
    void resetHealth();
    // Stops the probe; called on the server's thread before it goes away.
    void shutDown();

    // Called with every finished job, on the server's thread.
    void setFinishedHandler(std::function<void(const Job& job, const Command& reply)> handler)
    {
        m_finished = std::move(handler);
    }
    // Runs on the serving thread whenever the last job asked for was served and handed
    // to the finished handler: nothing is queued or in flight any more.
    void setDrainedHandler(std::function<void()> handler) { m_drained = std::move(handler); }

signals:
    void healthChanged(RequestServer::Health health);
    // One module's health; -1 stands for the whole line when it is lost.
    void addressHealthChanged(int address, RequestServer::Health health);

private:
    void schedule();
    void serveQueued();
    Command serve(const Job& job);
    void count(const Command& reply);
    void account(int address, int status);
    void setHealth(int address, Health health);
    Health lineHealth() const;
    void probe();
    bool takeNext(Job* job);
    static bool joins(const Job& waiting, const Job& job);
    static void refuse(const Job& job);

    CommandTransport* m_transport;
    bool m_threaded = false;
    mutable QMutex m_mutex;
    std::deque<Job> m_queues[3];
    int m_inFlight = 0;
    bool m_serving = false;
    bool m_scheduled = false;
    struct AddressHealth
    {
        int noAnswerRun = 0;
        bool notAnswering = false;
        QDateTime since;
    };
    // Guarded by m_mutex; written on the server's thread only.
    QHash<int, AddressHealth> m_addresses;
    std::atomic<bool> m_lost{false};
    std::atomic<bool> m_stopped{false};
    std::atomic<Health> m_lineHealth{Health::Answering};
    std::atomic<int> m_requests{0};
    std::atomic<int> m_failed{0};
    QTimer* m_probeTimer = nullptr;
    std::function<void(const Job& job, const Command& reply)> m_finished;
    std::function<void()> m_drained;
};

Q_DECLARE_METATYPE(RequestServer::Health)
