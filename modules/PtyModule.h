#pragma once

#include "SimulatedModule.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <cstdio>

// A simulated module behind a pseudo-terminal: whatever opens the device path talks to
// it exactly as to a module on a serial line. The faults make the line misbehave on
// purpose, each counted over the requests the module has received.
class PtyModule
{
public:
    struct Faults
    {
        int dropEvery = 0;      // every Nth request gets no reply
        int corruptEvery = 0;   // every Nth reply has a wrong checksum
        int delayMs = 0;        // replies leave this late ...
        int delayEvery = 1;     // ... every Nth of them
        int garbageEvery = 0;   // every Nth reply comes after a few stray bytes
        int closeAfter = 0;     // the line goes away when request N + 1 arrives
        int silentAfter = 0;    // the module stops answering after N requests
        bool frozen = false;    // live readings hold still
    };

    // How fast the line is and how long the module takes, as opposed to the faults:
    // a well-behaved module on a real line is this slow too.
    struct Timing
    {
        int baud = 0;           // bytes take 10 bit times each way; 0: no transfer time
        int latencyMs = 0;      // the module thinks this long before each answer
    };

    PtyModule(const ModuleDescription& description, unsigned char address, const Faults& faults);
    ~PtyModule();

    // Opens the pseudo-terminal; false with the reason in *error.
    bool open(QString* error);
    QString devicePath() const { return m_path; }

    // Before serve(): how slow the line and the module are.
    void setTiming(const Timing& timing) { m_timing = timing; }

    // Writes a line for every frame that arrives to the stream, flushed at once, so a
    // watcher can count what went on the wire as it happens. Null: no log.
    void setRequestLog(FILE* stream) { m_log = stream; }

    // Serves requests until the line is closed by the close-after fault, the peer's side
    // fails, or *stop becomes true. Returns the number of requests received.
    int serve(const volatile bool* stop);

private:
    struct Pending
    {
        qint64 dueUs;
        QByteArray bytes;
    };

    void takeRequest(const QByteArray& frame);
    void logRequest(const QByteArray& frame, const Command* request);
    void logLine(const QByteArray& line);
    qint64 transferUs(int bytes) const;
    qint64 nowUs() const { return m_clock.nsecsElapsed() / 1000; }
    bool flushDue();
    bool writeAll(const QByteArray& bytes);
    static bool isNth(int count, int every) { return every > 0 && count % every == 0; }

    SimulatedModule m_module;
    Faults m_faults;
    Timing m_timing;
    FILE* m_log = nullptr;
    int m_master = -1;
    int m_slave = -1;
    QString m_path;
    QByteArray m_input;
    QElapsedTimer m_clock;
    qint64 m_lastInputUs = 0;
    // When each part of the emulated line is free again: the host's direction, the
    // module's processor, and the module's direction. Replies wait for all three.
    qint64 m_inboundFreeUs = 0;
    qint64 m_moduleFreeUs = 0;
    qint64 m_outboundFreeUs = 0;
    QList<Pending> m_pending;
    int m_requests = 0;
    bool m_hangUp = false;
};
