/*
 * Clicks the requested buttons one after another. clickAt picks a request, and click shows that
 * request's axis page and waits for pending answers. Once they arrive, click finds and checks the
 * button, watches the handler's exchanges for refused writes, clicks it and waits again. clicked
 * then judges the result and moves to the next index. The watch connection m_watch is shared by
 * these methods and is cut on every way out: after judging, on failure, on kill and on
 * destruction. The first failure ends the run through fail, and passing the last request ends it
 * Done.
 */
#include "ClickRun.h"

#include "AnswersJob.h"
#include "Command.h"
#include "CommandHandler.h"
#include "HostWindow.h"
#include "ModuleConnection.h"
#include "ModuleLine.h"
#include "ToolsInterface.h"
#include "XmlParameterWidget.h"

#include <QAbstractButton>

ClickRun::ClickRun(const QList<HostOptions::ClickRequest>& clicks, HostWindow* window, ModuleLine* line,
                   QObject* parent)
    : RunJob(parent)
    , m_clicks(clicks)
    , m_window(window)
    , m_line(line)
{
}

ClickRun::~ClickRun()
{
    // The exchange watch is still connected if the run goes between a click and its judgement.
    disconnect(m_watch);
}

ModuleConnection* ClickRun::connection() const
{
    return m_line->current();
}

void ClickRun::fail(const QString& message)
{
    disconnect(m_watch);
    end(ExitCode::Failed, message);
}

void ClickRun::afterAnswers(const std::function<void()>& then)
{
    // Each call replaces m_wait, so doKill can only cut the callback of the latest wait.
    m_wait = AnswersJob::startFor(connection()->handler(), this, then);
}

void ClickRun::doStart()
{
    clickAt(0);
}

bool ClickRun::doKill()
{
    disconnect(m_watch);
    // Cutting the pending wait's connections to this run keeps its callback from clicking or
    // judging after the kill.
    if (m_wait)
        disconnect(m_wait, nullptr, this, nullptr);
    return true;
}

void ClickRun::clickAt(int index)
{
    // An empty request list ends Done at once, and clickedAxis stays -1.
    if (index >= m_clicks.size())
        return end(ExitCode::Done);
    m_index = index;
    click(m_clicks.at(index));
}

bool ClickRun::find(const HostOptions::ClickRequest& click, QAbstractButton** found)
{
    ToolsInterface* page = m_window->currentPage();
    if (!page) {
        fail(tr("--click %1: module %2 has no page for axis %3")
                 .arg(click.text, connection()->description().name())
                 .arg(click.axis));
        return false;
    }
    // The search goes through all of the page's descendants and takes the first widget with that
    // object name.
    QWidget* widget = page->findChild<QWidget*>(click.objectName);
    if (!widget) {
        fail(tr("--click %1: the page of axis %2 has no widget \"%3\"").arg(click.text).arg(click.axis).arg(click.objectName));
        return false;
    }
    auto* button = qobject_cast<QAbstractButton*>(widget);
    // A bound flag is a check box inside the host's widget; the user clicks that.
    if (auto* bound = qobject_cast<XmlParameterWidget*>(widget))
        button = qobject_cast<QAbstractButton*>(bound->editor());
    if (!button) {
        fail(tr("--click %1: \"%2\" is a %3, not a button or check box")
                 .arg(click.text, click.objectName, QString::fromLatin1(widget->metaObject()->className())));
        return false;
    }
    *found = button;
    return true;
}

void ClickRun::click(const HostOptions::ClickRequest& click)
{
    if (click.axis >= connection()->description().axisCount())
        return fail(tr("--click %1: module %2 has no axis %3")
                        .arg(click.text, connection()->description().name())
                        .arg(click.axis));
    // A page is made when its axis is first shown.
    m_window->setCurrentIndex(click.axis);
    // This is set before the wait, so clickedAxis names the axis tried even when a later check
    // fails.
    m_clickedAxis = click.axis;
    afterAnswers([this, click]() {
        QAbstractButton* button = nullptr;
        if (!find(click, &button))
            return;
        // Visibility is judged relative to the page, so the answer does not depend on whether the
        // window itself is on screen.
        if (!button->isVisibleTo(m_window->currentPage()))
            return fail(tr("--click %1: \"%2\" is hidden, so it cannot be clicked").arg(click.text, click.objectName));
        if (!button->isEnabled())
            return fail(tr("--click %1: \"%2\" is disabled, so it cannot be clicked").arg(click.text, click.objectName));
        // Every write the click makes must reach the module and be taken.
        m_failedWrites = 0;
        m_lastStatus = Command::StatusOk;
        m_watch = connect(connection()->handler(), &CommandHandler::exchanged, this,
                          [this](const Command& request, const Command& reply, bool) {
                              // Only refused axis-parameter writes count, and the status kept is
                              // the last one. For example, two refusals with statuses 3 then 5
                              // report status 5.
                              if (request.command() == Command::SetAxisParameter && !reply.isOk()) {
                                  ++m_failedWrites;
                                  m_lastStatus = reply.status();
                              }
                          });
        const bool checkable = button->isCheckable();
        const bool checkedBefore = button->isChecked();
        // m_button is a guarded pointer, so a button destroyed by its own click reads as null in
        // clicked.
        m_button = button;
        button->click();
        // The second wait lets the writes that the click set off be answered before the outcome is
        // judged.
        afterAnswers([this, click, checkable, checkedBefore]() { clicked(click, checkable, checkedBefore); });
    });
}

void ClickRun::clicked(const HostOptions::ClickRequest& click, bool checkable, bool checkedBefore)
{
    // Stopping the watch first means exchanges after this point do not count against this click.
    disconnect(m_watch);
    if (m_failedWrites > 0)
        return fail(tr("--click %1: the module did not take the change: %2")
                        .arg(click.text, Command::statusText(m_lastStatus)));
    // A check box that went back to where it was did not change the module either.
    if (checkable && (!m_button || m_button->isChecked() == checkedBefore))
        return fail(tr("--click %1: the change did not reach the module").arg(click.text));
    // The next request starts only after this one has passed every check.
    clickAt(m_index + 1);
}
