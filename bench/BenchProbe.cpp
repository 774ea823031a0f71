/*
 * Adds up the wall time of the measured parts of iterations across start/stop pairs until reset.
 * Under callgrind it switches collection at the same two points.
 */
#include "BenchProbe.h"

#ifdef STEPPER_BENCH_CALLGRIND
#include <valgrind/callgrind.h>
#else
// Without valgrind's headers the bench still times; it just cannot count instructions.
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS_AT(label)
#define RUNNING_ON_VALGRIND 0
#endif

void BenchProbe::start()
{
    if (m_running)
        return;
    m_running = true;
    CALLGRIND_TOGGLE_COLLECT;
    m_timer.start();
}

void BenchProbe::stop()
{
    // A stop without a start, or a second start, is ignored. This keeps the timer total and
    // callgrind's toggle in step.
    if (!m_running)
        return;
    m_totalNs += m_timer.nsecsElapsed();
    CALLGRIND_TOGGLE_COLLECT;
    m_running = false;
}

bool BenchProbe::underCallgrind()
{
    return RUNNING_ON_VALGRIND != 0;
}

void BenchProbe::dumpCounts(const QByteArray& label)
{
    Q_UNUSED(label)
    CALLGRIND_DUMP_STATS_AT(label.constData());
}
