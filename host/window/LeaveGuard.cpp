/*
 * Stands between the window and letting go of a line. It collects the line's modules that hold
 * values not stored and, if there are any, asks the user in a non-modal box whether to store them,
 * go on without, or stay. Store runs one StoreJob per module in a JobSequence kept in m_stores.
 * The caller's proceed runs only when the sequence and every job end with no error and no failure.
 * While a sequence is still running, a second ask only says so on the status line.
 */
#include "LeaveGuard.h"

#include "HostWindow.h"
#include "JobSequence.h"
#include "ModuleConnection.h"
#include "ModuleLine.h"
#include "StoreJob.h"
#include "StoredValues.h"

#include <QMessageBox>
#include <QPushButton>

LeaveGuard::LeaveGuard(HostWindow* window, ModuleLine* line, QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_line(line)
{
}

// m_stores is null once the sequence has deleted itself after its result, and deleting null does
// nothing.
LeaveGuard::~LeaveGuard()
{
    // Stores on their way go with the line.
    delete m_stores.data();
}

// Walks the line's modules by index, skips null ones, and keeps those whose stored values count at
// least one value not stored.
QList<ModuleConnection*> LeaveGuard::unstoredModules() const
{
    QList<ModuleConnection*> modules;
    for (int i = 0; i < m_line->count(); ++i) {
        ModuleConnection* module = m_line->module(i);
        if (module && module->storedValues()->unstoredCount() > 0)
            modules.append(module);
    }
    return modules;
}

void LeaveGuard::ask(const QString& leaving, const std::function<void()>& proceed)
{
    const QList<ModuleConnection*> modules = unstoredModules();
    if (modules.isEmpty())
        return proceed();
    // A store still running gets no second box, and this proceed is not run: the user has to ask
    // again once it is done.
    if (m_stores)
        return m_window->showStatusLine(tr("The values are still being stored"));
    QStringList names;
    for (ModuleConnection* module : modules)
        names.append(tr("%1 (%n value(s))", nullptr, module->storedValues()->unstoredCount())
                         .arg(module->displayName()));
    // The box belongs to the window and is deleted on close; open() shows it without blocking, so
    // ask() returns at once and the choice arrives through buttonClicked.
    auto* box = new QMessageBox(QMessageBox::Question, tr("Values not stored"),
                                tr("Values written to %1 are not stored in the module. Store them before %2?")
                                    .arg(names.join(QStringLiteral(", ")), leaving),
                                QMessageBox::NoButton, m_window);
    box->setObjectName(QStringLiteral("askStore"));
    box->setInformativeText(tr("A module switched off starts again with its stored values; values not stored "
                               "are lost then."));
    QPushButton* store = box->addButton(tr("Store"), QMessageBox::AcceptRole);
    store->setObjectName(QStringLiteral("btnStore"));
    QPushButton* dontStore = box->addButton(tr("Don't store"), QMessageBox::DestructiveRole);
    dontStore->setObjectName(QStringLiteral("btnDontStore"));
    QPushButton* cancel = box->addButton(QMessageBox::Cancel);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    box->setDefaultButton(store);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The module list is captured as it was when asked. Cancel matches neither branch, so nothing
    // runs then.
    connect(box, &QMessageBox::buttonClicked, this, [this, store, dontStore, modules, proceed](QAbstractButton* b) {
        if (b == dontStore)
            proceed();
        else if (b == store)
            storeAll(modules, proceed);
    });
    box->open();
}

void LeaveGuard::storeAll(const QList<ModuleConnection*>& modules, const std::function<void()>& proceed)
{
    // Parented to the guard and watched by a QPointer, the sequence also serves as the "storing
    // now" flag until deleteLater clears it.
    auto* stores = new JobSequence(this);
    m_stores = stores;
    QList<QPointer<StoreJob>> jobs;
    for (ModuleConnection* module : modules) {
        auto* job = new StoreJob(module, StoreJob::targetsOf(module));
        jobs.append(job);
        stores->append(job);
    }
    m_window->showStatusLine(tr("Storing the values not stored yet…"));
    connect(stores, &Job::result, this, [this, stores, jobs, proceed]() {
        stores->deleteLater();
        QStringList problems;
        for (const QPointer<StoreJob>& job : jobs) {
            if (!job)
                continue;
            // A killed job adds no text of its own, but the sequence's error still keeps proceed
            // from running.
            if (job->error() != Job::NoError && job->error() != Job::KilledError)
                problems.append(job->errorText());
            for (const PermanentMemory::Failure& f : job->failures())
                problems.append(tr("axis %1, %2: %3").arg(f.axis).arg(f.name, StoreJob::problem(f.check)));
        }
        // Example: two modules, one of which reports a failure on axis 1, give one problem text,
        // so the status line names it and proceed is not run.
        if (stores->error() == Job::NoError && problems.isEmpty())
            return proceed();
        m_window->showStatusLine(tr("Not every value was stored: %1").arg(problems.join(QStringLiteral("; "))));
    });
    stores->start();
}
