#pragma once

#include "ConfigJob.h"

#include <QList>
#include <QString>

namespace Model {
class KAVIParameter;
}

// Single values by role, one request at a time in the order given: a value to write is
// read first (so the journal knows the value before), then written, then read back
// before anything else is asked, so a read of the same value never overtakes it. What
// each request came to is kept; a value that did not take or could not be read does not
// stop the others.
class ValueJob : public ConfigJob
{
    Q_OBJECT
public:
    struct Request
    {
        int axis = 0;
        Model::KAVIParameter* parameter = nullptr; // one the module has and can be asked for
        bool write = false;
        qint64 value = 0;                          // the value to write
    };
    struct Outcome
    {
        bool ok = false;
        qint64 value = 0;  // read, or read back
        QString problem;   // why it is not ok
    };

    ValueJob(KAVIModuleInterface* module, const QList<Request>& requests, QObject* parent = nullptr);

    // One per request, in order; complete once the job ended without error.
    QList<Outcome> outcomes() const { return m_outcomes; }

protected:
    void runStep(int index) override;

private:
    void write(const Request& r);
    void finishStep(const Outcome& outcome);

    QList<Request> m_requests;
    QList<Outcome> m_outcomes;
};
