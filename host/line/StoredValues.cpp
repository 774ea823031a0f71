/*
 * Tracks permanent values seen and parameters written since their store, emitting changed only
 * when the unstored count really moves.
 */
#include "StoredValues.h"

void StoredValues::noteWritten(int axis, int number)
{
    const int before = m_unstored.size();
    m_unstored.insert({axis, number});
    // A repeated write to an unstored parameter leaves the set unchanged: no signal.
    if (m_unstored.size() != before)
        emit changed(m_unstored.size());
}

void StoredValues::noteStored(int axis, int number, qint64 value)
{
    m_permanent.insert({axis, number}, value);
    if (m_unstored.remove({axis, number}))
        emit changed(m_unstored.size());
}

bool StoredValues::knows(int axis, int number, qint64* value) const
{
    const auto it = m_permanent.constFind({axis, number});
    if (it == m_permanent.constEnd())
        return false;
    if (value)
        *value = *it;
    return true;
}
