#pragma once

#include "HostOptions.h"
#include "RunJob.h"

#include <QPointer>

#include <functional>

class QAbstractButton;
class AnswersJob;
class HostWindow;
class ModuleConnection;

// --click: clicks the buttons and check boxes it names on the shown module's pages, in
// order, each once its page is shown and its values are in. A click counts only when
// every write it made was taken and a check box stayed where it was put; the first that
// did not ends the run Failed, its reason said once.
class ClickRun : public RunJob
{
    Q_OBJECT
public:
    ClickRun(const QList<HostOptions::ClickRequest>& clicks, HostWindow* window, ModuleLine* line,
             QObject* parent = nullptr);
    ~ClickRun() override;

    ModuleLine* line() const override { return m_line; }
    // The axis of the last click, or -1 when none was clicked.
    int clickedAxis() const { return m_clickedAxis; }

private:
    void doStart() override;
    bool doKill() override;
    void clickAt(int index);
    // Once the pages' answers are in, then.
    void afterAnswers(const std::function<void()>& then);
    bool find(const HostOptions::ClickRequest& click, QAbstractButton** button);
    void click(const HostOptions::ClickRequest& click);
    void clicked(const HostOptions::ClickRequest& click, bool checkable, bool checkedBefore);
    void fail(const QString& message);
    ModuleConnection* connection() const;

    QList<HostOptions::ClickRequest> m_clicks;
    HostWindow* m_window;
    ModuleLine* m_line;
    int m_index = 0;
    int m_clickedAxis = -1;
    QPointer<AnswersJob> m_wait;
    QPointer<QAbstractButton> m_button;
    QMetaObject::Connection m_watch;
    // The writes the click made that the module refused, and the last refusal.
    int m_failedWrites = 0;
    int m_lastStatus = 0;
};
