#pragma once

#include "Job.h"
#include "WriteCheck.h"

#include <QPointer>
#include <QString>

class WriteWatch;

namespace Model {
class KAVIParameter;
}

// One value written to a module and checked: the write, then, unless nothing went out,
// a read of the same parameter asked only once the write's answer came (a read queued
// before would take the write in and answer with the value from before). A write is
// never repeated: the module may have taken one whose answer was lost. What came of it
// is check(), by the one rule for a write that took, told by checked() before the result
// (the journal's watch over the module hears it there); the job itself fails only when
// the parameter goes away.
class WriteJob : public Job
{
    Q_OBJECT
public:
    // watch: the module's, which journals the write once it is checked; null for a write
    // nobody journals.
    WriteJob(Model::KAVIParameter* parameter, int axis, qint64 value, WriteWatch* watch, QObject* parent = nullptr);
    ~WriteJob() override;

    const WriteCheck& check() const { return m_check; }
    // Why it did not take, in the program's words; empty when it took.
    QString problem() const;

signals:
    // What came of the write to parameter number of axis.
    void checked(int axis, int number, const WriteCheck& check);

private:
    void doStart() override;
    // The write on its way is seen through, and its read-back too.
    bool doKill() override { return false; }
    void readBack();
    void finish();

    QPointer<Model::KAVIParameter> m_parameter;
    int m_axis;
    int m_number;
    QPointer<WriteWatch> m_watch;
    WriteCheck m_check;
};
