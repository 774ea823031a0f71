#pragma once

#include "Job.h"
#include "WriteCheck.h"

#include <QPointer>
#include <QString>

namespace Model {
class KAVIParameter;
}

// One value written to a module and checked: the write, then, unless nothing went out,
// a read of the same parameter asked only once the write's answer came (a read queued
// before would take the write in and answer with the value from before). A write is
// never repeated: the module may have taken one whose answer was lost. What came of it
// is check(), by the one rule for a write that took; the job itself fails only when the
// parameter goes away.
class WriteJob : public Job
{
    Q_OBJECT
public:
    WriteJob(Model::KAVIParameter* parameter, qint64 value, QObject* parent = nullptr);
    ~WriteJob() override;

    const WriteCheck& check() const { return m_check; }
    // Why it did not take, in the program's words; empty when it took.
    QString problem() const;

private:
    void doStart() override;
    // The write on its way is seen through, and its read-back too.
    bool doKill() override { return false; }
    void readBack();

    QPointer<Model::KAVIParameter> m_parameter;
    WriteCheck m_check;
};
