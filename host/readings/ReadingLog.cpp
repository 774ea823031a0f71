/*
 * Keeps each reading's samples, identified by axis and role, in stretches of unbroken reads, and
 * writes them out as CSV. add registers a reading once and returns the index that every other call
 * takes. append extends the last stretch while the entry is open; breakLine or breakAll close it,
 * so the next sample starts a new stretch. dropBefore trims old samples from the front, and toCsv
 * merges every reading's samples into one table ordered by time.
 */
#include "ReadingLog.h"

#include "HostText.h"

#include <QDateTime>

#include <algorithm>

namespace {

// Enough digits for any raw value times a description's factor, and few enough that
// 243 × 0.1 comes out as 24.3 rather than with the binary fraction's tail.
constexpr int ValueDigits = 12;

} // namespace

int ReadingLog::add(const Reading& reading)
{
    // A reading already known keeps its index and its first description; the new one's name, unit
    // and factor are not taken.
    const int known = indexOf(reading.axis, reading.role);
    if (known >= 0)
        return known;
    Entry entry;
    entry.reading = reading;
    m_entries.append(entry);
    return m_entries.size() - 1;
}

int ReadingLog::indexOf(int axis, const QString& role) const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).reading.axis == axis && m_entries.at(i).reading.role == role)
            return i;
    }
    return -1;
}

void ReadingLog::append(int index, qint64 timeMs, qint64 raw)
{
    Entry& entry = m_entries[index];
    // Only the last sample of the last stretch is compared: with 100 and 200 held, a sample at 150
    // is dropped, while one at 200 is kept, since equal times pass.
    if (!entry.stretches.isEmpty() && !entry.stretches.constLast().isEmpty()
        && entry.stretches.constLast().constLast().timeMs > timeMs)
        return;
    // A closed entry, or one holding nothing, begins a new stretch; after clear, or a dropBefore
    // that removed every stretch, both hold.
    if (!entry.open || entry.stretches.isEmpty())
        entry.stretches.append(Stretch());
    entry.stretches.last().append({timeMs, raw});
    entry.open = true;
}

void ReadingLog::breakLine(int index)
{
    m_entries[index].open = false;
}

void ReadingLog::breakAll()
{
    for (Entry& entry : m_entries)
        entry.open = false;
}

bool ReadingLog::continuesLine(int index) const
{
    return m_entries.at(index).open;
}

int ReadingLog::sampleCount(int index) const
{
    int n = 0;
    for (const Stretch& stretch : m_entries.at(index).stretches)
        n += stretch.size();
    return n;
}

qint64 ReadingLog::oldestTimeMs() const
{
    qint64 oldest = -1;
    for (const Entry& entry : m_entries) {
        if (!entry.stretches.isEmpty() && !entry.stretches.constFirst().isEmpty()) {
            const qint64 t = entry.stretches.constFirst().constFirst().timeMs;
            if (oldest < 0 || t < oldest)
                oldest = t;
        }
    }
    return oldest;
}

bool ReadingLog::dropBefore(qint64 timeMs)
{
    bool dropped = false;
    for (Entry& entry : m_entries) {
        int whole = 0;
        // Stretches are in time order, so whole ones go from the front while their last sample is
        // older than timeMs; with stretches ending at 50 and 120 and timeMs 100, only the first
        // goes.
        while (whole < entry.stretches.size() && entry.stretches.at(whole).constLast().timeMs < timeMs)
            ++whole;
        if (whole > 0) {
            // The stretch still being drawn goes too; the next sample starts a new one.
            if (whole == entry.stretches.size())
                entry.open = false;
            entry.stretches.remove(0, whole);
            dropped = true;
        }
        if (entry.stretches.isEmpty())
            continue;
        Stretch& first = entry.stretches.first();
        // Samples within the first remaining stretch are sorted by time, so a binary search finds
        // the first at or after timeMs; with 90, 110, 130 and timeMs 100, one sample goes.
        const auto keep = std::lower_bound(first.cbegin(), first.cend(), timeMs,
                                           [](const Sample& s, qint64 t) { return s.timeMs < t; });
        const int gone = int(keep - first.cbegin());
        if (gone > 0) {
            first.remove(0, gone);
            dropped = true;
        }
    }
    return dropped;
}

void ReadingLog::clear()
{
    for (Entry& entry : m_entries) {
        entry.stretches.clear();
        entry.open = false;
    }
}

QByteArray ReadingLog::csvHeader()
{
    return QByteArrayLiteral("time_ms,axis,role,raw,value,unit,time_utc\n");
}

QByteArray ReadingLog::toCsv(qint64 startedAtMsSinceEpoch) const
{
    struct Row
    {
        qint64 timeMs;
        int index;
        qint64 raw;
    };
    QVector<Row> rows;
    for (int i = 0; i < m_entries.size(); ++i) {
        for (const Stretch& stretch : m_entries.at(i).stretches) {
            for (const Sample& s : stretch)
                rows.append({s.timeMs, i, s.raw});
        }
    }
    // Readings of one round of reads stay in the order they were first traced.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.timeMs < b.timeMs; });
    QByteArray csv = csvHeader();
    for (const Row& row : qAsConst(rows)) {
        const Reading& r = m_entries.at(row.index).reading;
        // value scales by the reading's factor: raw 243 with factor 0.1 writes 24.3. time_utc adds
        // the row's offset to the start time given.
        csv += QByteArray::number(row.timeMs) + ',' + QByteArray::number(r.axis) + ',' + HostText::csvField(r.role) + ','
            + QByteArray::number(row.raw) + ',' + QByteArray::number(value(row.index, row.raw), 'g', ValueDigits)
            + ',' + HostText::csvField(r.unit) + ','
            + QDateTime::fromMSecsSinceEpoch(startedAtMsSinceEpoch + row.timeMs, Qt::UTC)
                  .toString(Qt::ISODateWithMs)
                  .toLatin1()
            + '\n';
    }
    return csv;
}
