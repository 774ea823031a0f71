#pragma once

#include "SimulatedModule.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QString>

#include <csignal>
#include <cstdio>
#include <memory>
#include <vector>

// Simulated modules behind a pseudo-terminal: whatever opens the device path talks to
// them exactly as to modules sharing a serial line, each answering its own address. The
// faults make the line misbehave on purpose, each counted over all the requests received
// on the line, whichever address they are for.
class PtyModule
{
public:
    // One module on the line and the address it answers.
    struct Station
    {
        ModuleDescription description;
        unsigned char address = 1;
    };

    // What happens to the one request a script names.
    struct ScriptedFault
    {
        // Keeps: taken and answered as done, but with another value than the one asked
        // for (as a module that rounds or limits what it is given).
        enum Action { Drop, Delay, Close, Status, Value, Keeps };
        Action action = Drop;
        qint64 argument = 0; // Delay: milliseconds; Status: the status; Value, Keeps: the value
    };

    struct Faults
    {
        int dropEvery = 0;      // every Nth request gets no reply
        int corruptEvery = 0;   // every Nth reply has a wrong checksum
        int delayMs = 0;        // replies leave this late ...
        int delayEvery = 1;     // ... every Nth of them
        int garbageEvery = 0;   // every Nth reply comes after a few stray bytes
        int closeAfter = 0;     // the line goes away when request N + 1 arrives
        int silentAfter = 0;    // the module stops answering after N requests
        bool silentFromWrite = false; // ... or from the first write on, wherever it comes
        bool frozen = false;    // live readings hold still
        // After request N (right after its reply, if it gets one) an unsolicited version
        // reply from the module at the lowest address follows, as a late answer would.
        int strayReplyAfter = 0;
        // After request N every module is switched off and on: its working values are
        // its permanent ones again.
        int powerCycleAfter = 0;
        // By the ordinal of a well-formed request to a module, counted from 1 for each
        // module on the line: what happens to that request instead of a plain answer.
        QHash<int, ScriptedFault> script;
        // By "AXIS.NUMBER": what happens to every store of that parameter, on any module.
        // By "store AXIS.NUMBER", "restore AXIS.NUMBER" or "write AXIS.NUMBER": every
        // such request.
        QHash<QString, ScriptedFault> parameterScript;
    };

    // A fault script from JSON: an object from request ordinals to actions, such as
    // {"9": ["delay", 900], "10": ["drop"], "11": ["drop"]}. False with why on a fault.
    // A key "store AXIS.NUMBER", "restore AXIS.NUMBER" or "write AXIS.NUMBER" names every
    // store, restore or write of that parameter instead, such as {"store 0.6": ["status", 5]} for a store the module
    // refuses.
    static bool parseScript(const QByteArray& json, Faults* faults, QString* error);

    // How fast the line is and how long the module takes, as opposed to the faults:
    // a well-behaved module on a real line is this slow too.
    struct Timing
    {
        int baud = 0;           // bytes take 10 bit times each way; 0: no transfer time
        int latencyMs = 0;      // the module thinks this long before each answer
        int writeLatencyMs = 0; // and this much longer before answering a write
    };

    // A module alone on its line: it answers every damaged frame, whatever address it names.
    PtyModule(const ModuleDescription& description, unsigned char address, const Faults& faults);
    // Modules sharing a line, their addresses all different: a damaged frame is answered
    // only by the module its address byte names.
    PtyModule(const QList<Station>& stations, const Faults& faults);
    ~PtyModule();

    // Opens the pseudo-terminal; false with the reason in *error.
    bool open(QString* error);
    QString devicePath() const { return m_path; }

    // Before serve(): how slow the line and the module are.
    void setTiming(const Timing& timing) { m_timing = timing; }

    // Writes a line for every frame that arrives to the stream, flushed at once, so a
    // watcher can count what went on the wire as it happens. Null: no log.
    void setRequestLog(FILE* stream) { m_log = stream; }

    // Permanent values that differ from the descriptions' defaults, as JSON: an object
    // from a module's address to an object from "AXIS.NUMBER" to the value, such as
    // {"5": {"0.6": 100}}. The working values start from them too. False with why.
    bool setPermanentValues(const QByteArray& json, QString* error);

    // Serves requests until the line is closed by the close-after fault, the peer's side
    // fails, or *stop becomes true; whenever *powerCycle is set, it is cleared and every
    // module is switched off and on. Returns the number of requests received.
    int serve(const volatile bool* stop, volatile std::sig_atomic_t* powerCycle = nullptr);

private:
    // How long the module works on a request before its answer can leave.
    qint64 thinkingUs(const Command* request) const;
    struct Pending
    {
        qint64 dueUs;
        QByteArray bytes;
    };

    // What each module on the line keeps of its own.
    struct Node
    {
        explicit Node(const Station& station) : module(station.description, station.address) {}
        SimulatedModule module;
        // When its processor is free again: each module works out one request at a time.
        qint64 freeUs = 0;
        // Well-formed requests it received, which the fault script counts.
        int requests = 0;
    };

    void takeRequest(const QByteArray& frame);
    // request is null for a damaged frame.
    void answerRequest(const QByteArray& frame, const Command* request, qint64 received);
    void answerScripted(Node& node, const Command& request, const ScriptedFault& fault, qint64 received);
    void sendStrayReply(qint64 received);
    void powerCycle();
    void schedule(qint64 startUs, const QByteArray& bytes);
    Node* nodeAt(unsigned char address);
    void logRequest(const QByteArray& frame, const Command* request);
    void logLine(const QByteArray& line);
    qint64 transferUs(int bytes) const;
    qint64 nowUs() const { return m_clock.nsecsElapsed() / 1000; }
    bool flushDue();
    bool writeAll(const QByteArray& bytes);
    static bool isNth(int count, int every) { return every > 0 && count % every == 0; }

    // Sorted by address.
    std::vector<std::unique_ptr<Node>> m_nodes;
    Faults m_faults;
    Timing m_timing;
    FILE* m_log = nullptr;
    int m_master = -1;
    int m_slave = -1;
    QString m_path;
    QByteArray m_input;
    QElapsedTimer m_clock;
    qint64 m_lastInputUs = 0;
    // When each part of the emulated line is free again: the host's direction and the
    // modules' direction. Replies wait for both and for the answering module's processor.
    qint64 m_inboundFreeUs = 0;
    qint64 m_outboundFreeUs = 0;
    QList<Pending> m_pending;
    int m_requests = 0;
    bool m_silenced = false;
    bool m_hangUp = false;
    bool m_alone = false;
};
