#include "ModuleRun.h"

#include "CommandLineRun.h"
#include "HostLog.h"
#include "HostWindow.h"
#include "Journal.h"
#include "SerialLink.h"
#include "LineSession.h"
#include "ToolsInterface.h"
#include "ConfigRun.h"
#include "UndoRun.h"
#include "ValueRun.h"

#include <QTimer>

ModuleRun::ModuleRun(const HostOptions& options, const RunMode& mode, const ModuleCatalog& catalog,
                     LineSession* session, HostWindow* window, ToolsInterface* tool,
                     const std::function<void()>& showWindow, QObject* parent)
    : RunJob(parent)
    , m_options(options)
    , m_mode(mode)
    , m_catalog(catalog)
    , m_session(session)
    , m_window(window)
    , m_showWindow(showWindow)
    , m_commandLine(std::make_unique<CommandLineRun>(options, mode, window, session->line(), tool))
    , m_code(ExitCode::Done)
{
}

ModuleRun::~ModuleRun() = default;

ModuleLine* ModuleRun::line() const
{
    return m_session->line();
}

QString ModuleRun::keptText() const
{
    return m_commandLine->keptText();
}

int ModuleRun::rememberedIndex(int shown) const
{
    return m_commandLine->rememberedIndex(shown);
}

void ModuleRun::fail(const QString& message)
{
    qCWarning(lcHost).noquote() << message;
    m_code += ExitCode::Failed;
}

void ModuleRun::doStart()
{
    m_journalMark = Journal::instance()->lastId();
    // A run that ends with values in the modules' working memory only says so last; a
    // window left open shows them marked instead, and a lost line's one line says what
    // was written.
    connect(this, &Job::result, this, [this]() {
        const bool lost = line()->serialLink() && line()->serialLink()->state().isLost();
        const QString note = m_mode.isBatch() && error() != KilledError && !lost
            ? Journal::instance()->unstoredSince(m_journalMark)
            : QString();
        if (!note.isEmpty())
            qCWarning(lcHost).noquote() << note;
    });
    connect(m_session, &LineSession::pageMade, this, [this](ToolsInterface* page) {
        // The page the window opens at is recorded from its first reading on.
        if (!m_commandLine->startRecord(page)) {
            disconnect(m_session, nullptr, this, nullptr);
            m_commandLine->kill();
            end(ExitCode::worst(m_code, ExitCode::Failed));
        }
    });
    connect(m_session, &LineSession::opened, this, &ModuleRun::opened);
    m_session->open(m_options.lineSetup(m_mode.scansLine()), m_catalog, !m_mode.isBatch());
}

bool ModuleRun::doKill()
{
    // Each part goes with its callbacks: nothing more is asked of the module.
    disconnect(m_session, nullptr, this, nullptr);
    m_values.reset();
    m_commandLine->kill();
    return true;
}

void ModuleRun::opened(const QString& error)
{
    if (!error.isEmpty())
        return end(ExitCode::Failed, error);
    connect(m_session, &LineSession::failed, this, &ModuleRun::fail);
    // A simulated module is given its values before anything reads them; a module on a
    // line is written once the run is under way (ValueRun).
    QString unset;
    if (line()->isSimulated() && !m_session->setSimulatedValues(m_options.sets, &unset))
        fail(unset);
    if (m_code.isFailed())
        return end(m_code);
    if (m_mode.hasValueStep())
        runValues();
    else
        showPages();
}

void ModuleRun::runValues()
{
    ModuleLine* line = this->line();
    // A simulated module's values were set before anything read them.
    FILE* report = m_options.dump ? stderr : stdout;
    if (m_options.restore) {
        auto restore = std::make_unique<ConfigRun>(line->current(), ConfigRun::Action::Restore, QString());
        restore->setReportStream(report);
        m_values = std::move(restore);
    } else if (m_options.undo) {
        auto undo = std::make_unique<UndoRun>(line, line->current());
        undo->setReportStream(report);
        m_values = std::move(undo);
    } else {
        auto values = std::make_unique<ValueRun>(
            line, line->current(), line->isSimulated() ? QList<HostOptions::SetRequest>() : m_options.sets,
            m_options.gets);
        values->setReportStream(report);
        m_values = std::move(values);
    }
    connect(m_values.get(), &Job::result, this, [this]() {
        m_code += m_values->exitCode();
        if (m_code.isFailed() || !m_mode.needsWindow())
            return end(m_code, m_values->errorText());
        // The pages are made from what the module holds after the values were written.
        QString error;
        if (!m_options.noPages && !m_session->showPages(&error))
            return end(ExitCode::worst(m_code, ExitCode::Failed), error);
        showPages();
    });
    m_values->start();
}

void ModuleRun::showPages()
{
    if (!m_code.isDone())
        m_commandLine->holdStore();
    m_showWindow();
    connect(m_commandLine.get(), &Job::result, this,
            [this]() { end(ExitCode::worst(m_code, m_commandLine->exitCode()), m_commandLine->errorText()); });
    // Inside the event loop, so the pages' deferred work has its turn first.
    m_commandLine->start();
}
