#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// Live readings over time: per reading, its samples in unbroken stretches. A stretch
// ends where nobody read the value (the page was hidden, a read failed, the plot was
// paused), so whoever draws it never joins two samples across that time. Holds no
// chart, so recording and measuring need no display.
class ReadingLog
{
public:
    struct Reading
    {
        int axis = 0;
        QString role;
        QString name;   // the description's name, for a legend
        QString unit;   // the description's unit of the scaled value
        double factor = 1.0; // the description's formatFactor: value = raw × factor
    };
    struct Sample
    {
        qint64 timeMs = 0;
        qint64 raw = 0;
    };
    using Stretch = QVector<Sample>;

    // The index of the reading of this axis and role, added when new.
    int add(const Reading& reading);
    int indexOf(int axis, const QString& role) const;
    int count() const { return m_entries.size(); }
    const Reading& reading(int index) const { return m_entries.at(index).reading; }
    double value(int index, qint64 raw) const { return double(raw) * m_entries.at(index).reading.factor; }

    // Times only grow; a sample older than the last one of its reading is dropped.
    void append(int index, qint64 timeMs, qint64 raw);
    // The next sample of the reading starts a stretch of its own.
    void breakLine(int index);
    void breakAll();
    // Whether the next sample of the reading continues the last stretch.
    bool continuesLine(int index) const;

    const QVector<Stretch>& stretches(int index) const { return m_entries.at(index).stretches; }
    int sampleCount(int index) const;
    // The time of the oldest sample held, or -1 when there is none.
    qint64 oldestTimeMs() const;
    // Forgets the samples older than timeMs; false when there were none.
    bool dropBefore(qint64 timeMs);
    // Forgets every sample; the readings stay known.
    void clear();

    // Every sample, oldest first, under the header line
    // "time_ms,axis,role,raw,value,unit,time_utc": time_ms counts from startedAt (ms since
    // the epoch), and time_utc gives the same moment as a wall-clock time (ISO 8601 in UTC,
    // with milliseconds), so that two recordings can be lined up.
    QByteArray toCsv(qint64 startedAtMsSinceEpoch) const;
    static QByteArray csvHeader();

private:
    struct Entry
    {
        Reading reading;
        QVector<Stretch> stretches;
        bool open = false;
    };
    QVector<Entry> m_entries;
};
