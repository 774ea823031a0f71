#include "HostSession.h"

#include "AppSettings.h"
#include "CommandLineRun.h"
#include "ConfigActions.h"
#include "HostLog.h"
#include "HostText.h"
#include "HostWindow.h"
#include "KAVIModuleInterface.h"
#include "LineView.h"
#include "ListRun.h"
#include "ModuleCatalog.h"
#include "ModuleConnection.h"
#include "ModuleLine.h"
#include "PageBuilder.h"
#include "PageGuard.h"
#include "SettingsFile.h"
#include "ScanConfigRun.h"
#include "SimulatedModule.h"
#include "ToolPlugin.h"
#include "ToolsInterface.h"
#include "ValueRun.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <csignal>

namespace {

volatile std::sig_atomic_t g_quitRequested = 0;

void requestQuit(int)
{
    g_quitRequested = 1;
}

// Where the axis last shown of a module is remembered.
QString axisKey(const ModuleConnection* module)
{
    return QStringLiteral("Host/Modules/%1/axis").arg(HostText::fileNamePart(module->description().name()));
}

} // namespace

HostSession::HostSession(const HostOptions& options, bool headless, QObject* parent)
    : QObject(parent)
    , m_options(options)
    , m_mode(options, headless)
{
}

HostSession::~HostSession()
{
    // Pages point into the module models, the models into the line: they go in that order.
    m_commandLine.reset();
    m_values.reset();
    if (m_window)
        m_window->removePages();
    m_configActions.reset();
    m_guard.reset();
    m_lineView.reset();
    m_pages.reset();
    m_window.reset();
    m_line.reset();
}

bool HostSession::fail(const QString& message)
{
    qCWarning(lcHost).noquote() << message;
    m_exitCode = ExitCode::Failed;
    return false;
}

int HostSession::run()
{
    if (m_options.listModules)
        return ListRun::listModules(m_options).toInt();
    if (m_options.scan && !m_options.configOptions().isEmpty())
        return runScanConfig();
    if (m_options.scan && !m_options.dump && m_options.screenshotDir.isEmpty())
        return ListRun::printScan(m_options).toInt();
    if (!start() || (!m_mode.hasValueStep() && !showWindow())) {
        finish();
        return m_exitCode.toInt();
    }
    if (m_mode.hasValueStep())
        QTimer::singleShot(0, this, &HostSession::runValues);
    // Ctrl+C or a polite kill ends the run like closing the window, so the pages
    // still write their settings.
    std::signal(SIGINT, requestQuit);
    std::signal(SIGTERM, requestQuit);
    QTimer signalPoll;
    connect(&signalPoll, &QTimer::timeout, this, [] {
        if (g_quitRequested)
            QApplication::quit();
    });
    signalPoll.start(200);
    QApplication::exec();
    finish();
    return m_exitCode.toInt();
}

bool HostSession::start()
{
    QString error;
    if (!SettingsFile::use(m_options.settingsFile, &error))
        return fail(error);
    m_plugin = std::make_unique<ToolPlugin>();
    if (!m_plugin->load(m_options.pluginDir.isEmpty() ? ToolPlugin::defaultFolder() : m_options.pluginDir, &error))
        return fail(error);
    return openLine() && applySets();
}

bool HostSession::showWindow()
{
    if (!buildWindow())
        return false;
    // The shown page asks for its values before the window's first paint, so the line
    // is busy while the window draws.
    m_window->activate();
    m_window->show();
    // The rest runs inside the event loop, so the pages' deferred work has its turn.
    QTimer::singleShot(0, this, &HostSession::runCommandLine);
    return true;
}

void HostSession::runValues()
{
    // A simulated module's values were set before anything read them.
    m_values = std::make_unique<ValueRun>(m_line.get(),
                                          m_line->isSimulated() ? QList<HostOptions::SetRequest>() : m_options.sets,
                                          m_options.gets);
    m_values->setReportStream(m_options.dump ? stderr : stdout);
    connect(m_values.get(), &ValueRun::finished, this, [this](ExitCode code) {
        m_exitCode += code;
        if (code.isFailed() || !m_mode.needsWindow() || !showWindow())
            QApplication::exit(m_exitCode.toInt());
    });
    m_values->start();
}

int HostSession::runScanConfig()
{
    ScanConfigRun scan(m_options);
    QString error;
    if (!scan.open(&error)) {
        fail(error);
        return m_exitCode.toInt();
    }
    connect(&scan, &ScanConfigRun::finished, this, [this](ExitCode code) {
        m_exitCode += code;
        QApplication::exit(m_exitCode.toInt());
    });
    scan.start();
    QApplication::exec();
    return m_exitCode.toInt();
}

bool HostSession::openLine()
{
    ModuleCatalog catalog;
    QString error;
    if (!ModuleCatalog::isFileName(m_options.moduleName) || !m_options.port.isEmpty()) {
        const QString folder = m_options.modulesDir.isEmpty() ? ModuleCatalog::defaultFolder() : m_options.modulesDir;
        if (!catalog.load(folder, &error))
            return fail(error);
        for (const QString& broken : catalog.errors())
            qCWarning(lcHostModule).noquote() << "skipped" << broken;
    }
    ModuleLine::Setup setup;
    setup.port = m_options.port;
    setup.baudRate = m_options.baudRate;
    setup.timeoutMs = m_options.timeoutMs;
    setup.address = m_options.address;
    setup.scan = m_mode.scansLine();
    setup.scanTimeoutMs = m_options.scanTimeoutMs;
    setup.moduleName = m_options.moduleName;
    m_line = std::make_unique<ModuleLine>();
    if (!m_line->open(setup, catalog, &error))
        return fail(error);
    if (ModuleConnection* simulated = m_line->isSimulated() ? m_line->current() : nullptr) {
        // A dump must say the same on every run, so live readings hold still for it.
        if (m_options.dump)
            simulated->simulation()->setLiveFrozen(true);
        // A simulated module answers at once: the pages start from its values.
        if (const int failures = simulated->readAll())
            qCWarning(lcHostModule).noquote()
                << tr("%1 parameter reads of module %2 failed").arg(failures).arg(simulated->description().name());
    }
    return true;
}

bool HostSession::applySets()
{
    // A module on a line is written once the run is under way (ValueRun).
    if (!m_line->isSimulated())
        return true;
    QString error;
    for (const HostOptions::SetRequest& set : qAsConst(m_options.sets)) {
        if (!m_line->current()->setSimulatedValue(set.axis, set.role, set.value, &error))
            return fail(tr("--set %1: %2").arg(set.text, error));
    }
    return true;
}

bool HostSession::buildWindow()
{
    ToolsInterface* root = m_plugin->root();
    m_window = std::make_unique<HostWindow>();
    m_commandLine = std::make_unique<CommandLineRun>(m_options, m_mode, m_window.get(), m_line.get(),
                                                     root);
    m_pages = std::make_unique<PageBuilder>(root, m_window.get(), m_line.get());
    m_lineView = std::make_unique<LineView>(m_window.get(), m_line.get());
    m_guard = std::make_unique<PageGuard>(m_window.get(), m_line.get());
    connect(m_pages.get(), &PageBuilder::pagePlaced, m_guard.get(), &PageGuard::watch);
    m_configActions = std::make_unique<ConfigActions>(m_window.get(), [this]() { return m_line->current(); });
    connect(m_configActions.get(), &ConfigActions::busyChanged, this, &HostSession::followConfigJob);
    // A job writes to the module it was started on; once another is shown, or the window
    // closes, it stops after the value on its way.
    connect(m_line.get(), &ModuleLine::currentChanged, m_configActions.get(), &ConfigActions::cancel);
    connect(qApp, &QCoreApplication::aboutToQuit, m_configActions.get(), &ConfigActions::cancel);
    m_lineView->listModules();
    connect(m_pages.get(), &PageBuilder::failed, this, [this](const QString& error) { fail(error); });
    // The page the window opens at is recorded from its first reading on.
    connect(m_pages.get(), &PageBuilder::pageMade, this, [this](ToolsInterface* page) {
        if (!m_commandLine->startRecord(page)) {
            m_exitCode = ExitCode::Failed;
            QApplication::exit(m_exitCode.toInt());
        }
    });
    connect(m_window.get(), &HostWindow::currentTabChanged, m_pages.get(), &PageBuilder::buildAxis);
    connect(m_line.get(), &ModuleLine::currentChanged, this, [this]() {
        QString error;
        if (!showCurrentModule(&error))
            qCWarning(lcHostModule).noquote() << error;
    });
    QString error;
    if (!showCurrentModule(&error))
        return fail(error);
    // Big enough for the widest page; screenshots come out the same size on every run.
    m_window->resize(m_window->sizeHint().expandedTo(QSize(960, 540)));
    if (!m_mode.isBatch()) {
        const AppSettings settings;
        m_window->restoreGeometry(settings.value(QStringLiteral("Host/geometry")).toByteArray());
        m_window->restoreSplitterState(settings.value(QStringLiteral("Host/splitter")).toByteArray());
    }
    return !m_exitCode.isFailed();
}

bool HostSession::showCurrentModule(QString* error)
{
    const int index = m_line->currentIndex();
    const bool firstShown = !m_pages->hasModule(index);
    if (!m_options.noPages && firstShown && !m_pages->addModule(index, error))
        return false;
    m_lineView->showCurrent();
    // A module shown for the first time opens at the axis shown last time.
    if (firstShown)
        m_window->setCurrentIndex(AppSettings().value(axisKey(m_line->current()), 0).toInt());
    m_pages->buildAxis(index, m_window->currentIndex());
    return true;
}

void HostSession::followConfigJob(ModuleConnection* module, bool busy)
{
    // Nobody edits a module's pages while a configuration is written to it.
    m_guard->setBusy(module, busy);
    if (busy || module != m_line->current())
        return;
    // A page that reads its own values shows what the module holds now.
    if (ToolsInterface* page = m_window->currentPage()) {
        page->hidePlugin();
        page->showPlugin();
    }
}

void HostSession::runCommandLine()
{
    connect(m_commandLine.get(), &CommandLineRun::finished, this, [this](ExitCode code) {
        m_exitCode += code;
        if (m_mode.isBatch() || !code.isDone())
            QApplication::exit(m_exitCode.toInt());
    });
    m_commandLine->start();
}

void HostSession::saveState()
{
    AppSettings settings;
    settings.setValue(axisKey(m_line->current()), m_commandLine->rememberedIndex(m_window->currentIndex()));
    if (!m_mode.isBatch()) {
        settings.setValue(QStringLiteral("Host/geometry"), m_window->saveGeometry());
        settings.setValue(QStringLiteral("Host/splitter"), m_window->splitterState());
    }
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
    m_window->removePages();
    m_window.reset();
}
