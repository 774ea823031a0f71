/*
 * Carries out one action across the modules a line scan finds, one module at a time. doStart
 * checks the file or folder, opens a ModuleLine and starts its scan. On scanFinished, pick chooses
 * and checks the modules, and planWrites reads every module first when a file is applied. next
 * then hands each module in turn to a per-module RunJob held in m_run, or to save for
 * --save-config. Each module's code comes back through moduleDone, which adds it into m_code and
 * queues the next step, while a lost line goes to lineLost and ends the run.
 */
#include "ScanActionRun.h"

#include "ApplyPlanJob.h"
#include "JobSequence.h"
#include "ConfigReadJob.h"
#include "ConfigRun.h"
#include "ConfigTransfer.h"
#include "HostLog.h"
#include "HostText.h"
#include "Journal.h"
#include "ModuleConnection.h"
#include "ModuleLine.h"
#include "SerialLink.h"
#include "UndoRun.h"
#include "ValueRun.h"

#include <QDir>
#include <QFileInfo>

ScanActionRun::ScanActionRun(const HostOptions& options, const ModuleCatalog& catalog, QObject* parent)
    : RunJob(parent)
    , m_options(options)
    , m_catalog(catalog)
{
    m_action = options.configAction();
    // For a configuration action, its first option is the name used in messages; otherwise --undo
    // wins over --restore, --restore over --set, and a run with none of them is a --get.
    m_option = m_action != HostOptions::ConfigAction::None ? options.configOptions().value(0)
        : options.undo                                      ? QStringLiteral("--undo")
        : options.restore                                   ? QStringLiteral("--restore")
        : !options.sets.isEmpty()                           ? QStringLiteral("--set")
                                                            : QStringLiteral("--get");
    // The first non-empty path in the order save, diff, apply is the run's file or, for
    // --save-config, its folder.
    m_path = !options.saveConfig.isEmpty() ? options.saveConfig
        : !options.diffConfig.isEmpty()    ? options.diffConfig
                                           : options.applyConfig;
}

ScanActionRun::~ScanActionRun()
{
    // The jobs work on the line's modules: they go first.
    m_run.reset();
    // m_read is a QPointer: once the read job has deleted itself it is null, and deleting it then
    // does nothing.
    delete m_read;
    m_modules.clear();
    // The line goes last, as m_modules holds connections it handed out through moduleAt.
    m_line.reset();
}

void ScanActionRun::warn(int address, const QString& message)
{
    // aboutAddress puts the address in front, as on every line this run logs about one module.
    qCWarning(lcHost).noquote() << aboutAddress(address, message);
}

void ScanActionRun::doStart()
{
    // Taken before anything is written, so lineLost and the end of next can name just the journal
    // entries this run added.
    m_journalMark = Journal::instance()->lastId();
    const bool saving = m_action == HostOptions::ConfigAction::Save;
    QString error;
    // Whatever is wrong with the file or folder is said before the line is asked anything.
    if (saving && !QFileInfo(m_path).isDir()) {
        return end(ExitCode::Failed,
                   tr("--save-config with --scan: the folder %1 does not exist").arg(QDir::toNativeSeparators(m_path)));
    }
    // With --apply-defaults there is no file: each module gets its own defaults, so nothing is
    // loaded and no module type is filtered on.
    const bool withFile = m_action != HostOptions::ConfigAction::None && !m_options.applyDefaults;
    if (withFile && !saving && !ModuleConfig::load(m_path, &m_config, &error))
        return end(ExitCode::Failed, tr("%1: %2").arg(m_option, error));

    m_line = std::make_unique<ModuleLine>();
    // Connected before the scan starts, so every reason the line gives is on hand when pick warns
    // about a module left out.
    connect(m_line.get(), &ModuleLine::moduleLeftOut, this,
            [this](int address, const QString& why) { m_leftOut.insert(address, why); });
    // Runs once the scan is over. A failed pick ends the run before any work, with Failed added to
    // m_code; Apply goes through planWrites so every module is read before the first write.
    connect(m_line.get(), &ModuleLine::scanFinished, this, [this]() {
        QString error;
        if (!pick(&error)) {
            m_code += ExitCode::Failed;
            end(m_code, error);
            return;
        }
        if (m_action == HostOptions::ConfigAction::Apply)
            planWrites();
        else
            next();
    });
    // A line that cannot be opened or scanned ends the run at once with its one error.
    if (!m_line->startScan(m_options.lineSetup(true), m_catalog, &error))
        end(ExitCode::Failed, error);
}

bool ScanActionRun::pick(QString* error)
{
    // Nothing found on a lost line is worked on: the run fails with the line's own text.
    if (m_line->serialLink()->state().isLost()) {
        *error = tr("%1: %2").arg(m_option, m_line->lostText(nullptr));
        return false;
    }
    const bool saving = m_action == HostOptions::ConfigAction::Save;
    // The defaults concern every module, each its own.
    const bool withFile = m_action != HostOptions::ConfigAction::None && !m_options.applyDefaults;
    const QList<SerialLink::Found> found = m_line->scanFound();
    for (const SerialLink::Found& f : found) {
        // An apply or diff concerns only modules of the file's type; others are skipped quietly
        // and not counted as left out.
        if (withFile && !saving && f.identity.moduleType != m_config.moduleType)
            continue;
        ModuleConnection* module = m_line->moduleAt(f.address);
        if (!module) {
            // A module left out is work not done: the run cannot end Done.
            warn(f.address, tr("%1; %2 left it out").arg(m_leftOut.value(f.address), m_option));
            m_code += ExitCode::Incomplete;
            continue;
        }
        // An undo concerns the modules the journal holds a change of.
        if (m_options.undo && !UndoRun::changeFor(module, error).time.isValid()) {
            // changeFor sets *error when the journal or the module could not tell, which fails the
            // whole pick; a plain absence of a change only skips this module.
            if (!error->isEmpty()) {
                *error = aboutAddress(module->address(), *error);
                return false;
            }
            continue;
        }
        m_modules.push_back(module);
    }
    // The message is picked by case: modules answered but none has a journaled change gives the
    // --undo line; with a file and answering modules of no matching type, the last line names the
    // file's type.
    if (m_modules.empty()) {
        if (found.isEmpty())
            *error = tr("%1: no module answered on %2").arg(m_option, m_options.port);
        else if (m_options.undo)
            *error = tr("--undo: the journal holds no change of a module on %1 to take back").arg(m_options.port);
        else if (!withFile)
            *error = tr("%1: no module on %2 is known to this program").arg(m_option, m_options.port);
        else if (saving)
            *error = tr("--save-config: no module on %1 is known to this program").arg(m_options.port);
        else
            *error = tr("%1: no module of type %2 (%3) answered on %4")
                         .arg(m_option)
                         .arg(m_config.moduleType)
                         .arg(m_config.moduleName, m_options.port);
        return false;
    }
    // Not one write anywhere before what was asked is known to fit every module it
    // concerns.
    if (!withFile) {
        // The requests built here are only a check and are dropped; each module's ValueRun checks
        // and builds them again when its turn comes.
        for (ModuleConnection* m : m_modules) {
            QList<ValueJob::Request> requests;
            if (!ValueRun::check(m, m_options.sets, m_options.gets, &requests, error)) {
                *error = aboutAddress(m->address(), *error);
                return false;
            }
        }
    } else if (!saving) {
        for (ModuleConnection* m : m_modules) {
            if (!ConfigTransfer(m->module()).check(m_config, error)) {
                *error = tr("address %1: %2: %3; nothing was written").arg(m->address()).arg(m_option, *error);
                return false;
            }
        }
    }
    return true;
}

void ScanActionRun::planWrites()
{
    // What a module holds decides what is written to it; not one write anywhere before
    // every value to be written is known to fit its module's description. A module that
    // could not be read is left to its own apply, which reads it again and says so.
    auto* plans = new JobSequence(this);
    // Going on after a failure lets an unreadable module lose only its own plan while the others
    // are still read.
    plans->setGoOnAfterFailure(true);
    for (ModuleConnection* module : m_modules)
        plans->append(new ApplyPlanJob(module->module(), m_options.applyDefaults
                                                             ? ConfigTransfer(module->module()).defaults(module->address())
                                                             : m_config));
    // Kept in m_read so the destructor deletes the sequence if the run goes first.
    m_read = plans;
    connect(plans, &Job::result, this, [this, plans]() {
        plans->deleteLater();
        // The jobs were appended in m_modules order, so the i-th job is the plan of the i-th
        // module.
        for (size_t i = 0; i < m_modules.size(); ++i) {
            const auto* plan = static_cast<const ApplyPlanJob*>(plans->jobs().at(int(i)));
            ModuleConnection* module = m_modules.at(i);
            // A value outside its module's range fails the whole run here, before any write; a
            // plan that failed for another reason only leaves its module out of m_plans.
            if (plan->error() == ApplyPlanJob::OutsideRangeError) {
                warn(module->address(), tr("%1: %2; nothing was written").arg(m_option, plan->errorText()));
                m_code += ExitCode::Failed;
                end(m_code);
                return;
            }
            if (plan->error() == Job::NoError)
                m_plans.insert(module, plan->differences());
        }
        next();
    });
    plans->start();
}

void ScanActionRun::next()
{
    // m_next counts the modules handed out; once every one has had its turn the run ends with the
    // code gathered so far.
    if (m_next >= m_modules.size()) {
        // Said last: what the run leaves in the modules' working memory only.
        const QString note = Journal::instance()->unstoredSince(m_journalMark);
        if (!note.isEmpty())
            qCWarning(lcHost).noquote() << note;
        end(m_code);
        return;
    }
    // Checked before each module, so a line lost between modules ends the run at once rather than
    // failing each remaining module on its own.
    if (m_line->serialLink()->state().isLost()) {
        lineLost();
        return;
    }
    ModuleConnection* module = m_modules.at(m_next++);
    if (m_action == HostOptions::ConfigAction::Save) {
        save(module);
        return;
    }
    m_run = runFor(module);
    // With the address set, ValueRun and UndoRun prefix their lines with it and leave saying a
    // lost line to this run.
    m_run->setOneOfSeveral(module->address());
    connect(m_run.get(), &Job::result, this, [this, module]() {
        const ExitCode code = m_run->exitCode();
        // Stored once every value of the module took, as on one module.
        if (!m_options.store || m_action != HostOptions::ConfigAction::Apply)
            return moduleDone(code);
        // A module whose apply did not fully take is not stored, and counts at least as
        // Incomplete.
        if (!code.isDone()) {
            warn(module->address(), tr("--store: nothing was stored, as not every value written took"));
            return moduleDone(ExitCode::worst(code, ExitCode::Incomplete));
        }
        // Queued because store replaces m_run, which would destroy the run whose result signal is
        // still being delivered.
        QMetaObject::invokeMethod(this, [this, module]() { store(module); }, Qt::QueuedConnection);
    });
    m_run->start();
}

std::unique_ptr<RunJob> ScanActionRun::runFor(ModuleConnection* module)
{
    // The order matches the constructor's choice of m_option. Save never comes here, as next
    // handles it itself.
    if (m_options.undo)
        return std::make_unique<UndoRun>(m_line.get(), module);
    if (m_options.restore)
        return std::make_unique<ConfigRun>(module, ConfigRun::Action::Restore, QString());
    if (m_action == HostOptions::ConfigAction::None)
        return std::make_unique<ValueRun>(m_line.get(), module, m_options.sets, m_options.gets);
    if (m_action == HostOptions::ConfigAction::Diff)
        return std::make_unique<ConfigRun>(module, ConfigRun::Action::Diff, m_path);
    // A module read by planWrites gets the differences found then; one that could not be read gets
    // an apply from the path, which reads it again.
    if (m_plans.contains(module))
        return std::make_unique<ConfigRun>(module, m_plans.value(module), m_options.applyDefaults);
    return std::make_unique<ConfigRun>(module, ConfigRun::Action::Apply, m_path);
}

void ScanActionRun::store(ModuleConnection* module)
{
    // This runs queued, so the apply run being replaced is no longer inside its own signal.
    m_run = std::make_unique<ConfigRun>(module, ConfigRun::Action::Store, QString());
    m_run->setOneOfSeveral(module->address());
    connect(m_run.get(), &Job::result, this, [this]() { moduleDone(m_run->exitCode()); });
    m_run->start();
}

void ScanActionRun::lineLost()
{
    // Whatever failed on a lost line failed for that reason, first module or last: the
    // files of the modules finished before stay, and the run fails naming the line.
    QString text = tr("%1: %2").arg(m_option, m_line->lostText(nullptr));
    // What this run has already journaled is added to the line's text, so a reader knows which
    // modules were changed before the line went.
    const QString written = Journal::instance()->writtenSince(m_journalMark);
    if (!written.isEmpty())
        text += QStringLiteral("; ") + written;
    qCWarning(lcHost).noquote() << text;
    // Destroys the module's run, if one is still held, before the run ends.
    m_run.reset();
    m_code += ExitCode::Failed;
    end(m_code);
}

void ScanActionRun::moduleDone(ExitCode code)
{
    // A failed module on a lost line is not added up: lineLost names the line once and fails the
    // run.
    if (!code.isDone() && m_line->serialLink()->state().isLost()) {
        // Not from within the signal of the run that ended.
        QMetaObject::invokeMethod(this, &ScanActionRun::lineLost, Qt::QueuedConnection);
        return;
    }
    m_code += code;
    // Queued so the next module's run replaces m_run only after the signal of the one that ended
    // has returned.
    QMetaObject::invokeMethod(this, &ScanActionRun::next, Qt::QueuedConnection);
}

void ScanActionRun::save(ModuleConnection* module)
{
    auto* job = new ConfigReadJob(module->module(), this);
    m_read = job;
    connect(job, &Job::result, this, [this, job, module]() {
        job->deleteLater();
        const int address = module->address();
        // For a module at address 5 whose name gives the file-name part Drive, the file is
        // Drive-a5.json in the folder given.
        const QString path = QDir(m_path).absoluteFilePath(
            QStringLiteral("%1-a%2.json").arg(HostText::fileNamePart(module->description().name())).arg(address));
        QString error;
        // Outcomes in order: a lost line ends the run; a failed read costs only this module, with
        // no file; a file or stdout that cannot be written is Failed; values outside the
        // description's range are saved as read but make the module Incomplete.
        if (job->error() != Job::NoError && m_line->serialLink()->state().isLost()) {
            lineLost();
        } else if (job->error() != Job::NoError) {
            // The others are still saved; this one's file is not written at all.
            warn(address, tr("--save-config: %1; no file was written").arg(job->errorText()));
            moduleDone(ExitCode::Incomplete);
        } else if (!job->config().save(path, &error)) {
            warn(address, tr("--save-config: %1").arg(error));
            moduleDone(ExitCode::Failed);
        } else if (!HostText::printLine(stdout, QStringLiteral("%1\t%2").arg(address).arg(QDir::toNativeSeparators(path)))) {
            warn(address, tr("--save-config: the path of the file saved could not be written to standard output"));
            moduleDone(ExitCode::Failed);
        } else if (const QStringList outside = ConfigTransfer(module->module()).outsideRange(job->config());
                   !outside.isEmpty()) {
            warn(address, tr("--save-config: saved as the module holds them, outside the description's range: %1")
                              .arg(outside.join(QStringLiteral("; "))));
            moduleDone(ExitCode::Incomplete);
        } else {
            moduleDone(ExitCode::Done);
        }
    });
    job->start();
}
