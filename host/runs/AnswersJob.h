#pragma once

#include "Job.h"

#include <QPointer>

#include <functional>

class CommandHandler;

// Ends once every answer asked for on a module's channel is in and the pages' deferred
// work has had its turns (it may ask the module again): what the pages show is then
// what the module answered. A run waits on it before it looks at or pictures a page.
class AnswersJob : public Job
{
    Q_OBJECT
public:
    explicit AnswersJob(CommandHandler* handler, QObject* parent = nullptr);

    // Starts one for owner, which then hears of its end in then, unless it disconnects
    // from the job first (a run killed meanwhile); the job goes once it ended.
    static AnswersJob* startFor(CommandHandler* handler, QObject* owner, const std::function<void()>& then);

private:
    void doStart() override;
    void look();

    QPointer<CommandHandler> m_handler;
    int m_quietTurns = 0;
    QMetaObject::Connection m_idle;
};
