#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QtGlobal>

// Brackets the part of one iteration that is measured, so that set-up and tear-down
// stay out of the figure. Under callgrind it also switches instruction collection on
// and off around the same part.
class BenchProbe
{
public:
    void start();
    void stop();

    qint64 elapsedNs() const { return m_totalNs; }
    void reset() { m_totalNs = 0; }

    static bool underCallgrind();
    // Writes what callgrind collected since the last dump, under a label, and starts
    // counting afresh.
    static void dumpCounts(const QByteArray& label);

private:
    QElapsedTimer m_timer;
    qint64 m_totalNs = 0;
    bool m_running = false;
};
