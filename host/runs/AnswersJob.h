#pragma once

#include "Job.h"

#include <QPointer>

class CommandHandler;

// Ends once every answer asked for on a module's channel is in and the pages' deferred
// work has had its turns (it may ask the module again): what the pages show is then
// what the module answered. A run waits on it before it looks at or pictures a page.
class AnswersJob : public Job
{
    Q_OBJECT
public:
    explicit AnswersJob(CommandHandler* handler, QObject* parent = nullptr);

private:
    void doStart() override;
    void look();

    QPointer<CommandHandler> m_handler;
    int m_quietTurns = 0;
    QMetaObject::Connection m_idle;
};
