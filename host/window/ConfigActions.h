#pragma once

#include "StoreJob.h"
#include "ConfigDialog.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class ApplyPlanJob;
class ConfigApplyJob;
class ConfigCompareJob;
class Job;
class ConfigReadJob;
class HostWindow;
class ModuleConfig;
class ModuleConnection;
class QProgressBar;
class QPushButton;
class RestoreJob;
class UndoJob;

// The window's configuration files: saves the shown module's settings, compares them
// with a file, and applies a file once the user has seen the differences; and Edit ▸
// Undo, which writes the value before of the shown module's last change back. Each runs
// as a job on the module shown when it was started, with a progress bar and Cancel in
// the status bar, one job at a time; the window goes on meanwhile.
class ConfigActions : public QObject
{
    Q_OBJECT
public:
    // The module the window shows now; null when it shows none.
    using ShownModule = std::function<ModuleConnection*()>;

    ConfigActions(HostWindow* window, ShownModule shownModule, QObject* parent = nullptr);
    ~ConfigActions() override;

    void save(const QString& path);
    void compare(const QString& path);
    void apply(const QString& path);
    // The description's defaults, compared and then written as a file's values are.
    void restoreDefaults();
    // Takes the shown module's last change in this run's journal back.
    void undo();
    // Stores the shown module's values in its permanent memory, once the user agreed.
    void store();
    // Takes the shown module's values back from its permanent memory, once the user
    // agreed.
    void revert();
    // Offers Undo in the window when the shown module has a change to take back and no
    // job runs; to be called when another module is shown.
    void updateUndo();

    // A job reads or writes a module; the File actions start no other until it ends.
    bool isBusy() const;
    // Stops the job once the request on its way is answered, an apply once the value
    // being written was read back; finished() follows. Does nothing when nothing runs.
    void cancel();

    // The dialog shown last, while it is open; for tests.
    ConfigDialog* dialog() const { return m_dialog; }

signals:
    // A job began or ended writing to a module; meanwhile the user should not edit the
    // module's pages.
    void busyChanged(ModuleConnection* module, bool busy);
    void progress(int done, int total);
    // The job ended and its result is shown: the module shown may change, the window
    // may close.
    void finished();

private:
    // The module an action works on, or null with the reason on the status line.
    ModuleConnection* moduleForAction();
    void startJob(Job* job, ModuleConnection* connection, bool writes, const QString& status,
                  const std::function<void()>& done);
    void saved(ConfigReadJob* job, const QString& path);
    void compared(ConfigCompareJob* job, const QString& path, const QString& module,
                  const QPointer<ModuleConnection>& target);
    // Where a file's values come from, for the dialogs: the file, and the module and day
    // it was saved from, with a warning where that module's address or firmware differ
    // from the target's.
    static QString origin(const ModuleConfig& config, const QString& source, const ModuleConnection* target);
    // Reads what applying would write; source names the values, e.g. the file's path.
    void planApply(ApplyPlanJob* job, ModuleConnection* connection, const QString& source, bool fromFile);
    void confirmApply(ApplyPlanJob* job, const QPointer<ModuleConnection>& connection, const QString& source,
                      bool fromFile);
    void write(const QPointer<ModuleConnection>& connection, const QList<ConfigTransfer::Difference>& differences);
    void written(ConfigApplyJob* job);
    void undone(UndoJob* job);
    // A question before a job that changes what a module keeps: its box's object name,
    // title, text and informative text, the accepting button's text and object name, and
    // what is said when the module went before the user answered.
    struct Question
    {
        QString name;
        QString title;
        QString text;
        QString informative;
        QString yesName;
        QString yes;
        QString gone;
    };
    // On yes, runs on the module asked about, unless a job runs or the module went.
    void ask(const Question& question, ModuleConnection* connection, const std::function<void(ModuleConnection*)>& run);
    // What a store or restore came to, in the words given (%1 the module): stopped (and
    // %2 of %3 done, %4 why), cancelled (%2 of %3), done, or some failed (%1 of %2, %3 the
    // module, %4 the lines).
    struct Outcome
    {
        QString stopped;
        QString cancelled;
        QString done;
        QString failed;
    };
    void reportPermanent(const ConfigJob* job, const QList<PermanentMemory::Failure>& failures,
                         QString (*problem)(const WriteCheck&), const QString& module, const Outcome& texts);
    // The stores or restores that did not go through, one line each, as the window
    // says them.
    static QString failureLines(const QList<PermanentMemory::Failure>& failures, QString (*problem)(const WriteCheck&));
    void showDialog(ConfigDialog* dialog);
    // The progress text of a job that reads the module's values.
    static QString readingText(const ModuleConnection* connection);
    void refuse(const QString& message);

    HostWindow* m_window;
    ShownModule m_shownModule;
    QPointer<Job> m_job;
    QPointer<QProgressBar> m_progress;
    QPointer<QPushButton> m_cancel;
    QPointer<ConfigDialog> m_dialog;
};
