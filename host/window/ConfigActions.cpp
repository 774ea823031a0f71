/*
 * Turns the window's configuration requests into jobs on the module the window shows when each is
 * started: saving, comparing with a file, applying a file or the description's defaults, undoing
 * the last journalled change, and storing or reverting permanent memory. Every action first passes
 * moduleForAction, which refuses while m_job is set, and then hands a job to startJob. startJob
 * shows the progress bar and Cancel, and on the job's result clears m_job, hides them, runs the
 * action's own follow-up and emits finished. Applying takes two jobs: ApplyPlanJob reads the
 * differences, and ConfigApplyJob writes them only after the user accepts the dialog showing them.
 * Store and revert ask through a message box first. m_dialog holds the single dialog kept open,
 * and the Journal singleton feeds the Undo offer.
 */
#include "ConfigActions.h"

#include "ApplyPlanJob.h"
#include "ConfigApplyJob.h"
#include "ConfigCompareJob.h"
#include "ConfigDialog.h"
#include "ConfigReadJob.h"
#include "ConfigTransfer.h"
#include "HostLog.h"
#include "HostWindow.h"
#include "Journal.h"
#include "ModuleConfig.h"
#include "HostText.h"
#include "ModuleConnection.h"
#include "RestoreJob.h"
#include "StoreJob.h"
#include "StoredValues.h"
#include "UndoJob.h"
#include "WriteWatch.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

// The progress bar and Cancel button are children of the window and sit in its status bar for
// good. They stay hidden until startJob shows them and are hidden again when the job's result
// arrives.
ConfigActions::ConfigActions(HostWindow* window, ShownModule shownModule, QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_shownModule(std::move(shownModule))
    , m_progress(new QProgressBar(window))
    , m_cancel(new QPushButton(tr("Cancel"), window))
{
    m_progress->setObjectName(QStringLiteral("progressConfig"));
    m_progress->setMaximumWidth(200);
    m_progress->hide();
    m_cancel->setObjectName(QStringLiteral("btnCancelConfig"));
    m_cancel->hide();
    window->statusBar()->addPermanentWidget(m_progress);
    window->statusBar()->addPermanentWidget(m_cancel);
    connect(m_cancel, &QPushButton::clicked, this, &ConfigActions::cancel);

    connect(window, &HostWindow::saveConfigRequested, this, &ConfigActions::save);
    connect(window, &HostWindow::compareConfigRequested, this, &ConfigActions::compare);
    connect(window, &HostWindow::applyConfigRequested, this, &ConfigActions::apply);
    connect(window, &HostWindow::restoreDefaultsRequested, this, &ConfigActions::restoreDefaults);
    connect(window, &HostWindow::undoRequested, this, &ConfigActions::undo);
    connect(window, &HostWindow::storeRequested, this, &ConfigActions::store);
    connect(window, &HostWindow::revertRequested, this, &ConfigActions::revert);
    // Each new journal record may change what can be undone, so the Undo offer is rebuilt on every
    // record.
    connect(Journal::instance(), &Journal::recorded, this, &ConfigActions::updateUndo);
    // An editor that loses the focus ends its run of writes: what is edited after is
    // undone on its own.
    connect(qApp, &QApplication::focusChanged, this, []() { Journal::instance()->endStep(); });
    // Sets the first Undo offer now, since no record may come for a while.
    updateUndo();
}

// The QPointers are null if the status bar already destroyed these widgets with the window, and
// deleting null does nothing.
ConfigActions::~ConfigActions()
{
    // A job still running goes with this object; its answers then go nowhere.
    delete m_progress.data();
    delete m_cancel.data();
}

bool ConfigActions::isBusy() const
{
    // m_job is set by startJob and cleared in its result handler; being a QPointer, it also
    // becomes null if the job object is destroyed.
    return m_job != nullptr;
}

void ConfigActions::cancel()
{
    // Disabling the button keeps further clicks from reaching kill again. startJob enables it for
    // the next job.
    if (!m_job)
        return;
    if (m_cancel)
        m_cancel->setEnabled(false);
    m_job->kill();
}

// Says a refusal three ways: as a log warning, on the status line, and in a warning box. open()
// shows the box without blocking, and WA_DeleteOnClose frees it when it is closed.
void ConfigActions::refuse(const QString& message)
{
    qCWarning(lcHost).noquote() << message;
    m_window->showStatusLine(message);
    auto* box = new QMessageBox(QMessageBox::Warning, tr("Configuration"), message, QMessageBox::Close, m_window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void ConfigActions::showDialog(ConfigDialog* dialog)
{
    // Only one configuration dialog is kept: an earlier one still open is closed, and its
    // WA_DeleteOnClose deletes it.
    if (m_dialog)
        m_dialog->close();
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_dialog = dialog;
    dialog->open();
}

ModuleConnection* ConfigActions::moduleForAction()
{
    // The busy check comes before the shown module is looked up, so a running job is the reason
    // given even when no module is shown.
    if (m_job) {
        m_window->showStatusLine(tr("Another configuration action is still running"));
        return nullptr;
    }
    // An empty ShownModule function is treated like a window showing no module.
    ModuleConnection* connection = m_shownModule ? m_shownModule() : nullptr;
    if (!connection)
        m_window->showStatusLine(tr("No module is shown"));
    return connection;
}

void ConfigActions::startJob(Job* job, ModuleConnection* connection, bool writes, const QString& status,
                             const std::function<void()>& done)
{
    m_job = job;
    // The range is at least 0..1. For example, a job with totalAmount 0 gets setRange(0, 1), not
    // 0..0, which QProgressBar would draw as a busy indicator.
    m_progress->setRange(0, int(qMax(qint64(1), job->totalAmount())));
    m_progress->setValue(0);
    m_progress->show();
    m_cancel->setEnabled(true);
    m_cancel->show();
    m_window->showStatusLine(status);
    connect(job, &Job::progress, this, [this](qint64 done, qint64 total) {
        // The bar may already be gone with a closing window, so it is checked on every step.
        if (m_progress)
            m_progress->setValue(done);
        emit progress(done, total);
    });
    // Kept as a QPointer so that busyChanged(false) carries null, not a dangling pointer, when the
    // module was deleted while the job ran.
    const QPointer<ModuleConnection> module(connection);
    connect(job, &Job::result, this, [this, job, module, writes, status, done]() {
        // m_job is cleared first, so updateUndo can offer Undo again and done() may start or
        // refuse further actions. deleteLater keeps the job alive until this handler and done()
        // have read it.
        m_job = nullptr;
        updateUndo();
        // The window may be closing: its status bar, with these, goes first.
        if (m_progress)
            m_progress->hide();
        if (m_cancel)
            m_cancel->hide();
        job->deleteLater();
        // The result says how it went; the progress text must not outlast it, even when
        // the result is a dialog.
        m_window->showStatusLineEnd(status);
        // Only writing jobs lock the module's pages. The false goes to the module captured at
        // start, whichever is shown now.
        if (writes)
            emit busyChanged(module, false);
        done();
        emit finished();
    });
    // The pages are locked before the job starts, so no edit slips in ahead of the first write.
    // The updateUndo below withdraws the Undo offer because m_job is now set.
    if (writes)
        emit busyChanged(connection, true);
    updateUndo();
    job->start();
}

void ConfigActions::save(const QString& path)
{
    ModuleConnection* connection = moduleForAction();
    if (!connection)
        return;
    // Reading only, so writes is false and no busyChanged is emitted.
    auto* job = new ConfigReadJob(connection->module(), this);
    startJob(job, connection, false, readingText(connection), [this, job, path]() { saved(job, path); });
}

void ConfigActions::saved(ConfigReadJob* job, const QString& path)
{
    // A cancelled read writes no file, not even a partial one.
    if (job->error() == Job::KilledError) {
        m_window->showStatusLine(tr("Saving was cancelled; no file was written"));
        return;
    }
    const ModuleConfig config = job->config();
    // The job's error text is the default reason; config.save may replace it with its own through
    // the same string when the write fails.
    QString error = job->errorText();
    if (job->error() != Job::NoError || !config.save(path, &error)) {
        refuse(tr("The configuration was not saved: %1").arg(error));
        return;
    }
    QString saved = tr("Saved %n values of %1 to %2", nullptr, config.values.size())
                        .arg(config.moduleName, QDir::toNativeSeparators(path));
    // Values the module holds outside the description's range are still saved, and their names are
    // appended as a second sentence.
    const QStringList outside = ConfigTransfer(job->module()).outsideRange(config);
    if (!outside.isEmpty())
        saved += QStringLiteral(". ") + tr("Saved as the module holds them, outside the description's range: %1")
                                            .arg(outside.join(QStringLiteral("; ")));
    m_window->showStatusLine(saved);
}

void ConfigActions::compare(const QString& path)
{
    ModuleConnection* connection = moduleForAction();
    if (!connection)
        return;
    auto* job = new ConfigCompareJob(connection->module(), path, this);
    // prepare runs before the job becomes m_job. On failure the job is deleted here and never
    // started, so no result handler runs.
    if (!job->prepare()) {
        refuse(tr("The configuration cannot be compared: %1").arg(job->errorText()));
        delete job;
        return;
    }
    // The name and a guarded pointer are taken now, because another module may be shown, or this
    // one gone, by the time the result arrives.
    const QString module = connection->displayName();
    const QPointer<ModuleConnection> target(connection);
    startJob(job, connection, false, readingText(connection),
             [this, job, path, module, target]() { compared(job, path, module, target); });
}

QString ConfigActions::origin(const ModuleConfig& config, const QString& source, const ModuleConnection* target)
{
    // The saved time is shown only when the file carried a valid one, in local time and short
    // locale format.
    const QString from = HostText::moduleAt(config.moduleName, config.address);
    QString text = config.saved.isValid()
        ? tr("From %1 (saved from %2 on %3)")
              .arg(source, from, QLocale().toString(config.saved.toLocalTime(), QLocale::ShortFormat))
        : tr("From %1 (saved from %2)").arg(source, from);
    // Values meant for another module, or for other firmware, may not mean the same here.
    if (config.address != target->address())
        text += QLatin1Char('\n')
            + tr("Warning: the file was saved from the module at address %1, not from this one at %2.")
                  .arg(config.address)
                  .arg(target->address());
    // The firmware warning needs both versions to be non-zero and different. A zero on either side
    // skips it.
    if (config.firmwareVersion != 0 && target->firmwareVersion() != 0
        && config.firmwareVersion != target->firmwareVersion())
        text += QLatin1Char('\n')
            + tr("Warning: the file was saved from firmware %1; %2 has firmware %3.")
                  .arg(HostText::firmwareVersion(config.firmwareVersion), target->displayName(),
                       HostText::firmwareVersion(target->firmwareVersion()));
    return text;
}

void ConfigActions::compared(ConfigCompareJob* job, const QString& path, const QString& module,
                             const QPointer<ModuleConnection>& target)
{
    // Cancelling a comparison shows no dialog.
    if (job->error() == Job::KilledError) {
        m_window->showStatusLine(tr("The comparison was cancelled"));
        return;
    }
    if (job->error() != Job::NoError) {
        refuse(tr("The configuration cannot be compared: %1").arg(job->errorText()));
        return;
    }
    const QList<ConfigTransfer::Difference> differences = job->differences();
    // %n picks the plural. For example, 3 differences among 40 values give "3 of 40 values differ
    // from <path>."; no differences give "agree in all 40 values".
    QString summary = differences.isEmpty()
        ? tr("The module and %1 agree in all %n values.", nullptr, job->total()).arg(QDir::toNativeSeparators(path))
        : tr("%n of %1 values differ from %2.", nullptr, differences.size())
              .arg(job->total())
              .arg(QDir::toNativeSeparators(path));
    if (job->unread() > 0)
        summary += QLatin1Char(' ') + tr("%1 could not be read from the module.").arg(job->unread());
    m_window->showStatusLine(tr("%1: %2").arg(module, summary));
    QStringList said;
    // origin reads the target's address and firmware, so it is left out when the module went
    // during the comparison.
    if (target)
        said.append(origin(job->config(), QDir::toNativeSeparators(path), target));
    said.append(tr("Compared with %1").arg(module));
    said.append(summary);
    auto* dialog = new ConfigDialog(ConfigDialog::Mode::Compare, said.join(QLatin1Char('\n')), m_window);
    dialog->showDifferences(differences);
    showDialog(dialog);
}

void ConfigActions::apply(const QString& path)
{
    ModuleConnection* connection = moduleForAction();
    if (!connection)
        return;
    // fromFile is true, so confirmApply adds the file's origin and its address or firmware
    // warnings to the dialog.
    planApply(new ApplyPlanJob(connection->module(), path, this), connection, QDir::toNativeSeparators(path), true);
}

void ConfigActions::restoreDefaults()
{
    ModuleConnection* connection = moduleForAction();
    if (!connection)
        return;
    // The defaults are built for the module's own address. fromFile is false, so no origin line is
    // shown for them.
    const ModuleConfig defaults = ConfigTransfer(connection->module()).defaults(connection->address());
    planApply(new ApplyPlanJob(connection->module(), defaults, this), connection, tr("the description's defaults"),
              false);
}

void ConfigActions::planApply(ApplyPlanJob* job, ModuleConnection* connection, const QString& source, bool fromFile)
{
    // A plan that cannot be prepared is refused and deleted unstarted; nothing has been read or
    // written yet.
    if (!job->prepare()) {
        refuse(tr("The configuration cannot be applied: %1. Nothing was written.").arg(job->errorText()));
        delete job;
        return;
    }
    const QPointer<ModuleConnection> module(connection);
    // The planning job only reads, so writes is false. The pages stay editable until the user
    // accepts and write starts the real job.
    startJob(job, connection, false, readingText(connection),
             [this, job, module, source, fromFile]() { confirmApply(job, module, source, fromFile); });
}

void ConfigActions::confirmApply(ApplyPlanJob* job, const QPointer<ModuleConnection>& connection,
                                 const QString& source, bool fromFile)
{
    if (job->error() == Job::KilledError) {
        m_window->showStatusLine(tr("Applying was cancelled; nothing was written"));
        return;
    }
    if (job->error() != Job::NoError) {
        refuse(tr("The configuration cannot be applied: %1. Nothing was written.").arg(job->errorText()));
        return;
    }
    const QList<ConfigTransfer::Difference> differences = job->differences();
    // When every value already matches there is nothing to confirm, so no dialog is opened.
    if (differences.isEmpty()) {
        m_window->showStatusLine(tr("The module already holds every value of %1").arg(source));
        return;
    }
    QStringList summary;
    if (fromFile && connection)
        summary.append(origin(job->config(), source, connection));
    if (connection)
        summary.append(tr("To %1").arg(connection->displayName()));
    summary.append(tr("%n values of %1 differ from the module and will be written:", nullptr, differences.size())
                       .arg(source));
    auto* dialog = new ConfigDialog(ConfigDialog::Mode::ConfirmApply, summary.join(QLatin1Char('\n')), m_window);
    dialog->showDifferences(differences);
    // What the user saw is written to the module it was read from, whichever is shown by then.
    connect(dialog, &QDialog::accepted, this, [this, connection, differences]() { write(connection, differences); });
    showDialog(dialog);
}

void ConfigActions::write(const QPointer<ModuleConnection>& connection, const QList<ConfigTransfer::Difference>& differences)
{
    // Checked again because another action may have started while the confirmation dialog stood
    // open.
    if (m_job) {
        m_window->showStatusLine(tr("Another configuration action is still running"));
        return;
    }
    if (!connection) {
        refuse(tr("The module is no longer connected; nothing was written"));
        return;
    }
    auto* job = new ConfigApplyJob(connection->module(), differences, this);
    // The module's write watch goes to the apply job, which reads each value back as it writes.
    job->setWriteWatch(connection->writeWatch());
    startJob(job, connection, true, tr("Writing the configuration…"), [this, job]() { written(job); });
}

void ConfigActions::written(ConfigApplyJob* job)
{
    // Failed means the writing stopped partway, and the count of values written so far is
    // reported.
    if (job->error() == ConfigJob::Failed) {
        refuse(tr("Writing stopped after %1 of %2 values: %3").arg(job->written()).arg(job->total()).arg(job->errorText()));
        return;
    }
    const QList<ConfigTransfer::Failure> failures = job->failures();
    // A cancelled apply says how far it got, and any failures up to then still get the dialog
    // below. A completed one with failures gets only the dialog.
    if (job->error() == Job::KilledError)
        m_window->showStatusLine(tr("Cancelled after %1 of %2 values were written").arg(job->written()).arg(job->total()));
    else if (failures.isEmpty())
        m_window->showStatusLine(tr("All %n values took", nullptr, job->total()));
    if (failures.isEmpty())
        return;
    // For example, 2 failures after 12 written read "2 of 12 values did not take".
    auto* report = new ConfigDialog(ConfigDialog::Mode::Applied,
                                    tr("%n of %1 values did not take; the pages show what the module holds.",
                                       nullptr, failures.size())
                                        .arg(job->written()),
                                    m_window);
    report->showFailures(failures);
    showDialog(report);
}

QString ConfigActions::readingText(const ModuleConnection* connection)
{
    return tr("Reading the values of %1…").arg(connection->displayName());
}

void ConfigActions::updateUndo()
{
    ModuleConnection* connection = m_shownModule ? m_shownModule() : nullptr;
    // No Undo is offered while a job runs or no module is shown. The code treats an entry with id
    // 0 as nothing to undo and clears the offer with an empty text.
    const JournalEntry change = connection && !m_job
        ? Journal::instance()->lastUndoable(WriteWatch::keyOf(connection))
        : JournalEntry();
    m_window->offerUndo(change.id == 0 ? QString()
                                       : tr("Undo: write %1 back to %2 of axis %3 (now %4)")
                                             .arg(change.before)
                                             .arg(change.parameterName())
                                             .arg(change.axis)
                                             .arg(change.written));
}

void ConfigActions::undo()
{
    ModuleConnection* connection = moduleForAction();
    if (!connection)
        return;
    // The entry is taken at the click. UndoJob receives this entry, not whatever is last when it
    // runs.
    const JournalEntry change = Journal::instance()->lastUndoable(WriteWatch::keyOf(connection));
    if (change.id == 0) {
        m_window->showStatusLine(tr("%1 has no change to undo").arg(connection->description().name()));
        return;
    }
    auto* job = new UndoJob(connection, change, this);
    startJob(job, connection, true,
             tr("Undoing the change of %1 of axis %2…").arg(change.parameterName()).arg(change.axis),
             [this, job]() { undone(job); });
}

void ConfigActions::undone(UndoJob* job)
{
    const JournalEntry& change = job->change();
    const QString name = change.parameterName();
    // An undo fails three ways: the job stopped, no write was journalled (id 0), or the write was
    // journalled with an outcome other than Taken, whose status is shown.
    if (job->error() == ConfigJob::Failed) {
        refuse(tr("The change of %1 of axis %2 was not undone: %3").arg(name).arg(change.axis).arg(job->errorText()));
        return;
    }
    const JournalEntry& written = job->written();
    if (written.id == 0) {
        refuse(tr("The change of %1 of axis %2 was not undone: nothing was written").arg(name).arg(change.axis));
        return;
    }
    if (written.outcome() != JournalEntry::Outcome::Taken) {
        refuse(tr("The change of %1 of axis %2 was not undone: %3").arg(name).arg(change.axis).arg(written.shownStatus()));
        return;
    }
    m_window->showStatusLine(tr("Undone: %1 of axis %2 is %3 again").arg(name).arg(change.axis).arg(change.before));
}

void ConfigActions::store()
{
    ModuleConnection* connection = moduleForAction();
    if (!connection)
        return;
    const QString module = connection->displayName();
    // With no targets, nothing is asked and no job starts.
    const QList<PermanentMemory::Target> targets = StoreJob::targetsOf(connection);
    if (targets.isEmpty()) {
        m_window->showStatusLine(tr("%1 has stored every value already").arg(module));
        return;
    }
    const Question question{
        QStringLiteral("confirmStore"), tr("Store in module"),
        tr("Store %n value(s) of %1 in its permanent memory?", nullptr, targets.size()).arg(module),
        tr("The module starts with the stored values whenever it is switched on; what it had stored before is "
           "replaced. Each value is checked by restoring it."),
        QStringLiteral("btnStore"), tr("Store"), tr("The module is no longer connected; nothing was stored")};
    ask(question, connection, [this, module](ModuleConnection* asked) {
        // The targets are taken again from the module asked about when the user answers, since
        // values may have been written while the box stood open.
        auto* job = new StoreJob(asked, StoreJob::targetsOf(asked), this);
        startJob(job, asked, true, tr("Storing the values of %1…").arg(module), [this, job, module]() {
            const Outcome texts{tr("Storing in %1 stopped after %2 of %3 values: %4"),
                                tr("Storing in %1 was cancelled after %2 of %3 values"),
                                tr("%n value(s) stored in %1", nullptr, job->total()),
                                tr("%1 of %2 values were not stored in %3:\n%4")};
            reportPermanent(job, job->failures(), &StoreJob::problem, module, texts);
        });
    });
}

void ConfigActions::revert()
{
    ModuleConnection* connection = moduleForAction();
    if (!connection)
        return;
    const QString module = connection->displayName();
    // The count of values written since the last store is added to the question, so the user sees
    // what reverting drops.
    const int unstored = connection->storedValues()->unstoredCount();
    QString lost = tr("Every value the module can store gets the value it starts with when switched on.");
    if (unstored > 0)
        lost += QLatin1Char(' ') + tr("%n value(s) written since the last store will be lost.", nullptr, unstored);
    const Question question{QStringLiteral("confirmRevert"), tr("Revert to stored settings"),
                            tr("Take the values of %1 back from its permanent memory?").arg(module), lost,
                            QStringLiteral("btnRevert"), tr("Revert"),
                            tr("The module is no longer connected; nothing was restored")};
    ask(question, connection, [this, module](ModuleConnection* asked) {
        auto* job = new RestoreJob(asked, this);
        startJob(job, asked, true, tr("Taking the values of %1 back from its permanent memory…").arg(module),
                 [this, job, module]() {
                     const Outcome texts{tr("Reverting %1 stopped after %2 of %3 values: %4"),
                                         tr("Reverting %1 was cancelled after %2 of %3 values"),
                                         tr("%n value(s) of %1 back from its permanent memory", nullptr, job->total()),
                                         tr("%1 of %2 values of %3 were not taken back:\n%4")};
                     reportPermanent(job, job->failures(), &RestoreJob::problem, module, texts);
                 });
    });
}

void ConfigActions::ask(const Question& question, ModuleConnection* connection,
                        const std::function<void(ModuleConnection*)>& run)
{
    // The box does not block. Only the added yes button runs the action; Cancel or closing it does
    // nothing.
    auto* box = new QMessageBox(QMessageBox::Question, question.title, question.text, QMessageBox::Cancel, m_window);
    box->setInformativeText(question.informative);
    QPushButton* yes = box->addButton(question.yes, QMessageBox::AcceptRole);
    yes->setObjectName(question.yesName);
    box->setDefaultButton(yes);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(question.name);
    // Done on the module asked about, whichever is shown by then.
    const QPointer<ModuleConnection> asked(connection);
    const QString gone = question.gone;
    connect(box, &QMessageBox::buttonClicked, this, [this, yes, asked, gone, run](QAbstractButton* button) {
        if (button != yes)
            return;
        // Both checks are made at the answer, not when asking: a job may have started, or the
        // module may have gone, while the box stood open.
        if (m_job) {
            m_window->showStatusLine(tr("Another configuration action is still running"));
            return;
        }
        if (!asked) {
            refuse(gone);
            return;
        }
        run(asked);
    });
    box->open();
}

void ConfigActions::reportPermanent(const ConfigJob* job, const QList<PermanentMemory::Failure>& failures,
                                    QString (*problem)(const WriteCheck&), const QString& module, const Outcome& texts)
{
    // A line lost at a value is that value's failure, named with it below.
    if (job->error() == ConfigJob::Failed) {
        // The reports are checked in order: stopped, cancelled, all done, some failed. For
        // example, 2 failed of 10 in module M fill texts.failed as %1=2, %2=10, %3=M, %4=the
        // lines.
        refuse(texts.stopped.arg(module).arg(job->done()).arg(job->total()).arg(job->errorText()));
        return;
    }
    if (job->error() == Job::KilledError) {
        m_window->showStatusLine(texts.cancelled.arg(module).arg(job->done()).arg(job->total()));
        return;
    }
    if (failures.isEmpty()) {
        m_window->showStatusLine(texts.done.arg(module));
        return;
    }
    refuse(texts.failed.arg(failures.size()).arg(job->total()).arg(module, failureLines(failures, problem)));
}

QString ConfigActions::failureLines(const QList<PermanentMemory::Failure>& failures, QString (*problem)(const WriteCheck&))
{
    QStringList lines;
    // Each failure gives one line, "axis <n>, <name>: <problem>", with the problem text from the
    // function the caller passed.
    for (const PermanentMemory::Failure& f : failures)
        lines.append(tr("axis %1, %2: %3").arg(f.axis).arg(f.name, problem(f.check)));
    return lines.join(QLatin1Char('\n'));
}
