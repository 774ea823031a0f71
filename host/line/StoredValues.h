#pragma once

#include <QHash>
#include <QObject>
#include <QPair>
#include <QSet>

// What the host knows of one module's permanent memory on this connection: the values it
// saw stored there (a store that checked out, a restore read back), and the parameters
// written since they were last stored, which switching the module off would lose.
class StoredValues : public QObject
{
    Q_OBJECT
public:
    using Key = QPair<int, int>; // axis, parameter number

    // A write that may have changed the module's working value.
    void noteWritten(int axis, int number);
    // The module's permanent memory holds value for the parameter, as does its working
    // memory now.
    void noteStored(int axis, int number, qint64 value);
    // The permanent value, where known.
    bool knows(int axis, int number, qint64* value = nullptr) const;
    // The parameters written since their last store.
    QSet<Key> unstored() const { return m_unstored; }
    bool isUnstored(int axis, int number) const { return m_unstored.contains({axis, number}); }
    int unstoredCount() const { return m_unstored.size(); }

signals:
    // The count of values not stored changed.
    void changed(int unstored);

private:
    QHash<Key, qint64> m_permanent;
    QSet<Key> m_unstored;
};
