#include "HostSession.h"

#include "AppSettings.h"
#include "FirstPaintWatch.h"
#include "HostLog.h"
#include "HostWindow.h"
#include "LineSession.h"
#include "ListRun.h"
#include "ModuleConnection.h"
#include "ModuleRun.h"
#include "RunStop.h"
#include "ScanActionRun.h"
#include "ScanListRun.h"
#include "SessionLoader.h"
#include "SignalWatch.h"
#include "ToolPlugin.h"
#include "ToolsInterface.h"
#include "WindowConnection.h"

#include <QApplication>
#include <QDir>

HostSession::HostSession(const HostOptions& options, bool headless, QObject* parent)
    : QObject(parent)
    , m_options(options)
    , m_mode(options, headless)
{
}

HostSession::~HostSession()
{
    m_run.reset();
    m_lineSession.reset();
    m_connection.reset();
    m_window.reset();
}

bool HostSession::fail(const QString& message)
{
    qCWarning(lcHost).noquote() << message;
    m_exitCode = ExitCode::Failed;
    return false;
}

int HostSession::run()
{
    // Ctrl+C or a polite kill ends any run within its current exchange with the module;
    // in a window it is the window closed.
    m_stop = std::make_unique<RunStop>();
    SignalWatch signalWatch;
    connect(&signalWatch, &SignalWatch::caught, this, &HostSession::cutShort);
    // One that came while the program started (main() put the handlers in place first)
    // ends the run before it asks anything of a module.
    if (const int early = signalWatch.takeCaught()) {
        cutShort(early);
        return m_exitCode.toInt();
    }
    const bool pages = m_mode.kind() == RunMode::Kind::Window || m_mode.kind() == RunMode::Kind::OnModule;
    QString error;
    if (m_options.addressesGiven && !m_mode.scansLine())
        error = tr("--addresses keeps a scan to a range, and this run asks the module at address %1 only: "
                   "add --scan, or leave --addresses out")
                    .arg(m_options.address);
    else if (!pages) // the descriptions alone
        SessionLoader::loadCatalog(m_options, &m_catalog, &error);
    if (!error.isEmpty()) {
        fail(error);
        return m_exitCode.toInt();
    }
    if (m_mode.kind() == RunMode::Kind::ListModules)
        return ListRun::listModules(m_catalog).toInt();
    if (m_options.traceIntervalMs > 0)
        ToolsInterface::setTraceInterval(m_options.traceIntervalMs);
    switch (m_mode.kind()) {
    case RunMode::Kind::ScanWithAction:
        startRun(std::make_unique<ScanActionRun>(m_options, m_catalog));
        break;
    case RunMode::Kind::ScanList:
        startRun(std::make_unique<ScanListRun>(m_options, m_catalog));
        break;
    default:
        if (!start()) {
            finish();
            return m_exitCode.toInt();
        }
        if (m_mode.kind() == RunMode::Kind::Window)
            showWindow();
        else // connects before it starts; the event loop runs meanwhile, so a signal is heard
            openLine();
    }
    QApplication::exec();
    finish();
    return m_exitCode.toInt();
}

void HostSession::quit()
{
    // A run cut short ends once its writes are journaled, not when a run says it is over.
    if (m_draining)
        return;
    m_quitting = true;
    QApplication::exit(m_exitCode.toInt());
}

QString HostSession::stopRuns()
{
    // Nothing more is asked of the module or written; the run's end is not heard of.
    if (!m_run)
        return QString();
    disconnect(m_run.get(), nullptr, this, nullptr);
    m_run->kill();
    return m_run->keptText();
}

void HostSession::cutShort(int signalNumber)
{
    if (m_quitting)
        return;
    if (m_stop->isStarted()) {
        // Asked again: no more waiting for the exchange under way.
        m_stop->abandon(activeLine());
        endCutShort(true);
        return;
    }
    // A run on the session's line stops where it is; a scan's run owns its line and
    // goes once the line is quiet.
    if (m_run && m_lineSession && m_run->line() == m_lineSession->line())
        m_kept = stopRuns();
    else if (m_run)
        disconnect(m_run.get(), nullptr, this, nullptr);
    m_draining = true;
    m_stop->start(signalNumber, activeLine(), [this]() { endCutShort(false); });
}

void HostSession::endCutShort(bool atOnce)
{
    if (m_quitting)
        return;
    m_draining = false;
    m_exitCode = ExitCode::forSignal(m_stop->signalNumber());
    // A window closes as if the user closed it: the pages write their settings, the
    // window its place.
    const bool window = !m_mode.isBatch() && m_window && m_window->isVisible();
    const QString line = window ? QString() : m_stop->closingLine(m_options, m_kept);
    if (atOnce)
        RunStop::endAtOnce(line, m_exitCode.toInt());
    stopRuns();
    if (window)
        m_window->close();
    else
        qCWarning(lcHost).noquote() << line;
    quit();
}

ModuleLine* HostSession::activeLine() const
{
    if (m_run && m_run->line())
        return m_run->line();
    return m_lineSession ? m_lineSession->line() : nullptr;
}

void HostSession::lineLost()
{
    // A window shows a lost line and offers to reconnect.
    if (m_quitting || m_stop->isStarted() || m_draining || !m_lineSession || !m_mode.isBatch())
        return;
    m_draining = true;
    ModuleLine* line = m_lineSession->line();
    // The write the line went with is answered (by its failure) after the line said it
    // was lost: it is awaited, so the one line counts it among what was written.
    line->stopSending([this, line]() {
        if (m_quitting)
            return;
        QString text = line->lostText(line->current());
        for (const QString& part : {m_stop->writtenText(), stopRuns()}) {
            if (!part.isEmpty())
                text += QStringLiteral("; ") + part;
        }
        m_draining = false;
        fail(text);
        quit();
    });
}

void HostSession::startRun(std::unique_ptr<RunJob> run)
{
    m_run = std::move(run);
    connect(m_run.get(), &Job::result, this, [this]() {
        const ExitCode code = m_run->exitCode();
        m_exitCode += code;
        if (!m_run->errorText().isEmpty())
            qCWarning(lcHost).noquote() << m_run->errorText();
        // A window that stays open is the user's from here on.
        if (m_mode.isBatch() || !code.isDone() || !m_window || !m_window->isVisible())
            quit();
    });
    m_run->start();
}

void HostSession::showWindow()
{
    // On a line the shown page asks for its values before the window's first paint, so
    // the line is busy while the window draws.
    m_window->activate();
    if (m_options.quitOnFirstPaint)
        FirstPaintWatch::reportAndQuit(m_window.get());
    // What the first paint does not show (the hidden docks) is made right after it.
    auto* painted = new FirstPaintWatch(m_window.get());
    connect(painted, &FirstPaintWatch::painted, m_window.get(), &HostWindow::addDocks);
    // A run on the module goes on by itself; a window on its own connects.
    if (!m_run)
        m_connection->connectAtStart(setupFromOptions(), painted);
    m_window->show();
}

bool HostSession::start()
{
    QString error;
    m_plugin = std::make_unique<ToolPlugin>();
    if (!SessionLoader::load(m_options, m_plugin.get(), &m_catalog, &error,
                             [this]() { m_window = std::make_unique<HostWindow>(nullptr, HostWindow::Docks::Later); }))
        return fail(error);
    m_connection = std::make_unique<WindowConnection>(m_window.get(), m_catalog, m_lineSession,
                                                      [this]() { return makeLineSession(); });
    connect(m_window.get(), &HostWindow::connectRequested, m_connection.get(),
            [this]() { m_connection->askForConnection(QString()); });
    connect(m_window.get(), &HostWindow::disconnectRequested, m_connection.get(), &WindowConnection::disconnectLine);
    // Big enough for the widest page; screenshots come out the same size on every run.
    m_window->resize(m_window->sizeHint().expandedTo(QSize(960, 540)));
    if (!m_mode.isBatch())
        m_window->restorePlace();
    return true;
}

ModuleLine::Setup HostSession::setupFromOptions() const
{
    return m_options.lineSetup(m_mode.scansLine());
}

std::unique_ptr<LineSession> HostSession::makeLineSession()
{
    LineSession::Options options;
    // Single values are read and written before any page is made.
    options.noPages = m_options.noPages || m_mode.hasValueStep();
    // A dump must say the same on every run, so live readings hold still for it.
    options.frozen = m_options.dump;
    options.axis = m_options.axis;
    return std::make_unique<LineSession>(m_plugin->root(), m_window.get(), options);
}

void HostSession::openLine()
{
    m_lineSession = makeLineSession();
    ModuleLine* line = m_lineSession->line();
    // A run cannot vouch for anything read or written once its line is gone.
    connect(line, &ModuleLine::stateChanged, this, [this, line](ModuleConnection* module) {
        if (!module && line->serialLink() && line->serialLink()->state().isLost())
            lineLost();
    });
    startRun(std::make_unique<ModuleRun>(m_options, m_mode, m_catalog, m_lineSession.get(), m_window.get(),
                                         m_plugin->root(), [this]() { showWindow(); }));
}

void HostSession::saveState()
{
    AppSettings settings;
    if (m_lineSession) {
        const int shown = m_window->currentIndex();
        const auto* run = qobject_cast<ModuleRun*>(m_run.get());
        m_lineSession->rememberAxis(run ? run->rememberedIndex(shown) : shown);
    }
    if (!m_mode.isBatch())
        m_window->savePlace(settings);
    settings.sync();
    if (settings.status() != QSettings::NoError)
        fail(tr("the settings could not be written to %1").arg(QDir::toNativeSeparators(settings.fileName())));
}

void HostSession::finish()
{
    if (!m_window)
        return;
    if (!m_exitCode.isFailed())
        saveState();
    // Pages that keep settings write them now, while their module still exists.
    m_run.reset();
    m_lineSession.reset();
    m_window.reset();
}
