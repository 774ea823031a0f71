/*
 * Runs the host once, from the parsed command line to an exit code. run() goes through a chain of
 * steps: check the settings file, load the tool plugin, connect the module over a serial line or
 * as a simulation, and build one page per axis. It then shows the window and lets batch() do the
 * requested clicks, screenshots and dump inside the event loop. Each step reports a failure
 * through fail(), which sets exit code 1 and stops the chain. finish() saves the remembered tab
 * and window layout only after a clean run, and it always removes the pages before the window
 * goes.
 */
#include "HostSession.h"

#include "AppSettings.h"
#include "Command.h"
#include "CommandHandler.h"
#include "DumpWriter.h"
#include "HostLog.h"
#include "HostWindow.h"
#include "KAVIModuleInterface.h"
#include "KAVIParameter.h"
#include "ModuleCatalog.h"
#include "ModuleConnection.h"
#include "SerialTransport.h"
#include "SimulatedModule.h"
#include "ToolPlugin.h"
#include "ToolsInterface.h"
#include "XmlParameterWidget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QPixmap>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <cstdio>

namespace {

// Only the signal handler writes this, and it only stores a value, as a handler must. A timer in
// run() reads it, because Qt calls cannot be made from inside a handler.
volatile std::sig_atomic_t g_quitRequested = 0;

void requestQuit(int)
{
    g_quitRequested = 1;
}

// Flushing after each line keeps printed paths and messages in order when stdout is a pipe.
void printLine(FILE* stream, const QString& line)
{
    std::fputs(line.toLocal8Bit().constData(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

// File names are made from module names, which may hold anything a description says.
QString fileNamePart(const QString& text)
{
    QString part = text;
    // Each character outside letters, digits, dot, underscore and hyphen becomes one underscore,
    // so "Drive 2/A" gives "Drive_2_A".
    part.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    return part;
}

} // namespace

HostSession::HostSession(const HostOptions& options, bool headless, QObject* parent)
    : QObject(parent)
    , m_options(options)
    , m_headless(headless)
{
}

HostSession::~HostSession()
{
    // Pages point into the module model; they must go first.
    if (m_window)
        m_window->removePages();
    // The resets fix the order: the window first, then the connection, which takes with it the
    // module model and the line that m_line points to.
    m_window.reset();
    m_connection.reset();
}

// The return value is always false, so a step can end with return fail(...).
bool HostSession::fail(const QString& message)
{
    qCWarning(lcHost).noquote() << message;
    m_exitCode = 1;
    return false;
}

int HostSession::run()
{
    // A listing needs no settings, plugin or window, so it returns before any of them exist.
    if (m_options.listModules)
        return listModules();
    // The || chain stops at the first step that fails, so no later step runs on state that was
    // never set up. finish() still removes whatever pages were built.
    if (!useSettingsFile() || !loadPlugin() || !connectModule() || !buildPages()) {
        finish();
        return m_exitCode;
    }
    // A run is interactive only when no dump or screenshots were asked for and a display exists;
    // otherwise batch() ends the event loop after its work.
    m_interactive = !m_options.dump && m_options.screenshotDir.isEmpty() && !m_headless;
    // followLine() needs the window that buildPages() made, because it connects the window's
    // reconnect request.
    followLine();
    restoreState();
    m_window->show();
    m_window->activate();
    // The rest runs inside the event loop, so the pages' deferred work has its turn.
    QTimer::singleShot(0, this, &HostSession::batch);
    // Ctrl+C or a polite kill ends the run like closing the window, so the pages
    // still write their settings.
    std::signal(SIGINT, requestQuit);
    std::signal(SIGTERM, requestQuit);
    QTimer signalPoll;
    connect(&signalPoll, &QTimer::timeout, this, [] {
        if (g_quitRequested)
            QApplication::quit();
    });
    // A signal therefore ends the run within about 200 ms, through the same path as closing the
    // window.
    signalPoll.start(200);
    QApplication::exec();
    finish();
    // The run's result comes from m_exitCode, not from what exec() returned.
    return m_exitCode;
}

int HostSession::listModules()
{
    ModuleCatalog catalog;
    QString error;
    // Broken descriptions in the folder are only warned about; the listing still exits with 0.
    if (!catalog.load(m_options.modulesDir.isEmpty() ? ModuleCatalog::defaultFolder() : m_options.modulesDir, &error)) {
        fail(error);
        return m_exitCode;
    }
    for (const QString& broken : catalog.errors())
        qCWarning(lcHostModule).noquote() << broken;
    for (const QString& line : catalog.listing())
        printLine(stdout, line);
    return 0;
}

bool HostSession::useSettingsFile()
{
    // A relative path is made absolute against the current folder when the run starts.
    if (!m_options.settingsFile.isEmpty())
        AppSettings::setStorageFile(QFileInfo(m_options.settingsFile).absoluteFilePath());
    const QString file = QDir::toNativeSeparators(AppSettings::storageFile());
    const QFileInfo info(AppSettings::storageFile());
    // A file that does not exist yet passes. Only an existing path that is not a readable file
    // fails.
    if (info.exists() && (!info.isFile() || !info.isReadable()))
        return fail(tr("settings file %1 cannot be read").arg(file));
    // A file QSettings cannot parse would be overwritten on the first save: leave it be.
    const AppSettings settings;
    // QSettings reads the file on first access and only then knows whether it could.
    settings.allKeys();
    if (settings.status() != QSettings::NoError)
        return fail(tr("settings file %1 is not a settings file this program can read").arg(file));
    return true;
}

bool HostSession::loadPlugin()
{
    m_plugin = std::make_unique<ToolPlugin>();
    QString error;
    // m_root is the plugin's own page. Every axis page is a clone of it.
    if (!m_plugin->load(m_options.pluginDir.isEmpty() ? ToolPlugin::defaultFolder() : m_options.pluginDir, &error))
        return fail(error);
    m_root = m_plugin->root();
    return true;
}

bool HostSession::connectModule()
{
    ModuleCatalog catalog;
    QString error;
    // When the module is named by a file, no catalog folder is loaded, and find() gets the name as
    // it was given.
    if (!ModuleCatalog::isFileName(m_options.moduleName)) {
        const QString folder = m_options.modulesDir.isEmpty() ? ModuleCatalog::defaultFolder() : m_options.modulesDir;
        if (!catalog.load(folder, &error))
            return fail(error);
        for (const QString& broken : catalog.errors())
            qCWarning(lcHostModule).noquote() << "skipped" << broken;
    }
    // The line has to be open before the module is chosen, because an unnamed module on a line is
    // identified by asking it.
    if (!m_options.port.isEmpty() && !openLine(&error))
        return fail(error);
    // With a line and no name, the module's own version answer picks the description. A given name
    // wins, even on a line.
    const ModuleDescription description = m_openedLine && m_options.moduleName.isEmpty()
        ? identifyModule(catalog, &error)
        : catalog.find(m_options.moduleName, &error);
    if (!description.isValid()) {
        qCWarning(lcHostModule).noquote() << error;
        m_exitCode = 1;
        return false;
    }

    // Ownership of the line moves into the connection and m_openedLine ends up null. m_line keeps
    // a plain pointer so that followLine() and reconnect() can still use the line.
    if (m_openedLine) {
        m_line = m_openedLine.get();
        m_connection = std::make_unique<ModuleConnection>(description, std::move(m_openedLine),
                                                          static_cast<unsigned char>(m_options.address));
    } else {
        m_connection = ModuleConnection::simulated(description);
    }
    // A dump must say the same on every run, so live readings hold still for it.
    if (m_options.dump && m_connection->simulation())
        m_connection->simulation()->setLiveFrozen(true);
    // Failed reads are only counted and logged; the run goes on with whatever values came back.
    if (const int failures = m_connection->readAll())
        qCWarning(lcHostModule).noquote() << tr("%1 parameter reads of module %2 failed").arg(failures).arg(description.name());

    for (const HostOptions::SetRequest& set : qAsConst(m_options.sets)) {
        // The first --set that the module refuses ends the run. The ones before it have already
        // been applied.
        if (!m_connection->setSimulatedValue(set.axis, set.role, set.value, &error))
            return fail(tr("--set %1: %2").arg(set.text, error));
    }
    return true;
}

bool HostSession::openLine(QString* error)
{
    m_openedLine = std::make_unique<SerialTransport>();
    m_openedLine->setPortName(m_options.port);
    // A rate or timeout of 0 or less keeps the transport's own setting.
    if (m_options.baudRate > 0)
        m_openedLine->setBaudRate(m_options.baudRate);
    if (m_options.timeoutMs > 0)
        m_openedLine->setTimeout(m_options.timeoutMs);
    if (m_openedLine->open())
        return true;
    *error = m_openedLine->errorString();
    m_openedLine.reset();
    return false;
}

ModuleDescription HostSession::identifyModule(const ModuleCatalog& catalog, QString* error)
{
    CommandHandler handler(m_openedLine.get());
    Command request;
    request.setAddress(static_cast<unsigned char>(m_options.address));
    request.setCommand(Command::GetVersion);
    request.setType(1);
    Command reply;
    if (!handler.request(request, reply)) {
        *error = tr("the module at address %1 on %2 did not say what it is: %3")
                     .arg(m_options.address)
                     .arg(m_options.port, Command::statusText(reply.status()));
        return ModuleDescription();
    }
    // The reply packs the module type into the high 16 bits and the firmware version into the low
    // 16 bits: 0x00030102 gives type 3 and firmware 258.
    const quint32 version = static_cast<quint32>(reply.value());
    const int moduleType = int(version >> 16);
    const int firmware = int(version & 0xffff);
    const ModuleDescription description = catalog.findByType(moduleType, firmware, error);
    if (description.isValid())
        qCInfo(lcHostModule).noquote() << tr("module type %1, firmware version %2 on %3: using %4")
                                               .arg(moduleType)
                                               .arg(firmware)
                                               .arg(m_options.port, description.name());
    return description;
}

void HostSession::followLine()
{
    // A simulated module has no line, so there is nothing to watch.
    if (!m_line)
        return;
    connect(m_line, &SerialTransport::connectionLost, this, &HostSession::lineLost);
    connect(m_window.get(), &HostWindow::reconnectRequested, this, &HostSession::reconnect);
    // The line may have gone while the module was first read.
    if (!m_line->isConnected())
        lineLost(m_line->errorString());
}

void HostSession::lineLost(const QString& reason)
{
    // In a batch run this only sets exit code 1. batch() still ends with that code, and finish()
    // then skips saving state.
    if (!m_interactive) {
        // A dump or screenshot of a module that went away would show stale values as if read.
        fail(tr("the module was disconnected: %1").arg(reason));
        return;
    }
    if (m_window)
        m_window->showDisconnected(reason);
}

void HostSession::reconnect()
{
    if (!m_line || !m_window)
        return;
    // The same transport is reopened with the port, rate and timeout it already had.
    if (!m_line->open()) {
        m_window->showStatusLine(m_line->errorString());
        return;
    }
    if (const int failures = m_connection->readAll())
        qCWarning(lcHostModule).noquote() << tr("%1 parameter reads failed after reconnecting").arg(failures);
    if (!m_line->isConnected())
        return; // lost again while reading; lineLost has said so
    m_window->showConnected(m_connection->transportText());
    // The shown page reads what it shows again; the others do when they are shown.
    if (ToolsInterface* page = m_window->currentPage())
        page->showPlugin();
}

bool HostSession::buildPages()
{
    KAVIModuleInterface* module = m_connection->module();
    // The variant list in the message is sorted: served variants {5, 2} read "2, 5".
    if (!m_root->isUsableForVariant(module->variant())) {
        QList<int> served = m_root->compatibleVariants();
        std::sort(served.begin(), served.end());
        QStringList numbers;
        for (const int v : qAsConst(served))
            numbers.append(QString::number(v));
        return fail(tr("the %1 tool does not serve module %2: its variant is %3, the tool serves variants %4")
                        .arg(m_root->toolGroup(), module->name())
                        .arg(module->variant())
                        .arg(numbers.join(QStringLiteral(", "))));
    }
    // The window exists even with --no-pages, so the module's name and connection still show.
    m_window = std::make_unique<HostWindow>();
    m_window->setModule(module->name(), module->nameInFirmware(), module->variant(), m_connection->transportText());
    if (m_options.noPages)
        return true;
    for (int motor = 0; motor < module->axisCount(); ++motor) {
        // Pages are added in axis order 0, 1, …; applyClicks() uses click.axis as an index into
        // pages().
        ToolsInterface* page = m_root->clone(m_root->toolGroup(), static_cast<unsigned char>(motor), module);
        if (!page)
            return fail(tr("the %1 tool made no page for axis %2").arg(m_root->toolGroup()).arg(motor));
        m_window->addPage(page, module->axisName(static_cast<unsigned char>(motor)));
    }
    return true;
}

QString HostSession::stateKey() const
{
    // The key includes the module's name, so each module remembers its own tab.
    return QStringLiteral("Host/Modules/%1/axis").arg(fileNamePart(m_connection->description().name()));
}

void HostSession::restoreState()
{
    const AppSettings settings;
    const int count = m_window->pages().size();
    // A stored index is clamped to the pages that exist: 7 with three pages gives 2, and any value
    // with no pages gives 0.
    m_rememberedIndex = qBound(0, settings.value(stateKey(), 0).toInt(), qMax(0, count - 1));
    m_window->setCurrentIndex(m_rememberedIndex);
    // Big enough for the widest page; screenshots come out the same size on every run.
    m_window->resize(m_window->sizeHint().expandedTo(QSize(960, 540)));
    // Geometry is restored only for interactive runs, so screenshots do not depend on where the
    // window was last left.
    if (m_interactive) {
        m_window->restoreGeometry(settings.value(QStringLiteral("Host/geometry")).toByteArray());
        m_window->restoreSplitterState(settings.value(QStringLiteral("Host/splitter")).toByteArray());
    }
}

void HostSession::saveState()
{
    AppSettings settings;
    settings.setValue(stateKey(), m_rememberedIndex);
    if (m_interactive) {
        settings.setValue(QStringLiteral("Host/geometry"), m_window->saveGeometry());
        settings.setValue(QStringLiteral("Host/splitter"), m_window->splitterState());
    }
    // sync() is what reports a failed write. Such a failure turns a clean run into exit code 1.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        fail(tr("the settings could not be written to %1").arg(QDir::toNativeSeparators(settings.fileName())));
}

bool HostSession::finish()
{
    if (m_window) {
        // After a failure, nothing the run did is remembered.
        if (m_exitCode == 0) {
            // A batch run keeps the tab that was restored or that the last click chose, not
            // whatever tab the screenshots left.
            if (m_interactive)
                m_rememberedIndex = m_window->currentIndex();
            saveState();
        }
        // Pages that keep settings write them now, while their module still exists.
        m_window->removePages();
        m_window.reset();
    }
    return m_exitCode == 0;
}

void HostSession::settle()
{
    // Three fixed rounds let work posted by one round's handlers, deleteLater() included, run in
    // the next round.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

void HostSession::waitForTraces(ToolsInterface* page)
{
    // A page that traces live readings shows them only after the first round of reads.
    if (!page->isTracing())
        return;
    QEventLoop loop;
    // The nested loop waits one trace interval plus 100 ms, then settles so the plotted values get
    // painted.
    QTimer::singleShot(ToolsInterface::traceInterval() + 100, &loop, &QEventLoop::quit);
    loop.exec();
    settle();
}

void HostSession::batch()
{
    settle();
    bool ok = applyClicks();
    // Interactive runs leave the window to the user. If a click failed, ok is false, so
    // screenshots and dump are skipped and the run exits with 1.
    if (ok && m_interactive)
        return;

    QString folder = m_options.screenshotDir;
    // A headless run that asked for nothing still writes screenshots to ./screenshots, so it
    // leaves something to look at.
    const bool fallback = folder.isEmpty() && !m_options.dump && m_headless;
    if (fallback)
        folder = QDir::current().filePath(QStringLiteral("screenshots"));
    if (ok && !folder.isEmpty()) {
        if (fallback)
            printLine(stdout, tr("No display: the pages were rendered offscreen to %1")
                                  .arg(QDir::toNativeSeparators(QDir(folder).absolutePath())));
        // With a dump, the screenshot paths go to stderr so that stdout carries only the JSON.
        ok = writeScreenshots(folder, m_options.dump);
    }
    if (ok && m_options.dump) {
        // Each page is shown once before the dump, so pages that fill in their values when shown
        // have done so.
        visitEveryPage();
        const DumpWriter writer(m_connection->module(), m_root->toolsName());
        const QByteArray json = writer.write(m_window->pages());
        std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
        std::fflush(stdout);
    }
    QApplication::exit(m_exitCode);
}

void HostSession::visitEveryPage()
{
    for (int index = 0; index < m_window->pages().size(); ++index) {
        m_window->setCurrentIndex(index);
        settle();
    }
    m_window->setCurrentIndex(m_rememberedIndex);
    settle();
}

bool HostSession::applyClicks()
{
    for (const HostOptions::ClickRequest& click : qAsConst(m_options.clicks)) {
        // The list is read again for each click, because a click runs page code before the next
        // one.
        const QList<ToolsInterface*> pages = m_window->pages();
        if (click.axis >= pages.size())
            return fail(tr("--click %1: module %2 has no axis %3").arg(click.text, m_connection->description().name()).arg(click.axis));
        ToolsInterface* page = pages.at(click.axis);
        QWidget* widget = page->findChild<QWidget*>(click.objectName);
        if (!widget)
            return fail(tr("--click %1: the page of axis %2 has no widget \"%3\"").arg(click.text).arg(click.axis).arg(click.objectName));
        auto* button = qobject_cast<QAbstractButton*>(widget);
        // A bound flag is a check box inside the host's widget; the user clicks that.
        if (auto* bound = qobject_cast<XmlParameterWidget*>(widget))
            button = qobject_cast<QAbstractButton*>(bound->editor());
        if (!button)
            return fail(tr("--click %1: \"%2\" is a %3, not a button or check box")
                            .arg(click.text, click.objectName, QString::fromLatin1(widget->metaObject()->className())));
        // The clicked tab is shown and settled first, and it is remembered so a clean run saves
        // it.
        m_window->setCurrentIndex(click.axis);
        m_rememberedIndex = click.axis;
        settle();
        // Visibility is judged relative to the page, so only a widget hidden inside the page
        // counts as hidden, whatever tab is showing.
        if (!button->isVisibleTo(page))
            return fail(tr("--click %1: \"%2\" is hidden, so it cannot be clicked").arg(click.text, click.objectName));
        if (!button->isEnabled())
            return fail(tr("--click %1: \"%2\" is disabled, so it cannot be clicked").arg(click.text, click.objectName));
        button->click();
        settle();
    }
    return true;
}

bool HostSession::writeScreenshots(const QString& folder, bool pathsToStdErr)
{
    const QDir dir(folder);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(dir.absolutePath()))
        return fail(tr("screenshot folder %1 cannot be created").arg(QDir::toNativeSeparators(dir.absolutePath())));
    const QString module = fileNamePart(m_connection->description().name());
    const QList<ToolsInterface*> pages = m_window->pages();
    for (int index = 0; index < pages.size(); ++index) {
        m_window->setCurrentIndex(index);
        settle();
        waitForTraces(pages.at(index));
        // Names use the page's motor number, not its tab index: module "Drive 2" and motor 1 give
        // "Drive_2-axis1.png".
        const QString path = dir.absoluteFilePath(QStringLiteral("%1-axis%2.png").arg(module).arg(pages.at(index)->motorNumber()));
        // The whole window is grabbed, side panel included, at the size restoreState() gave it.
        if (!m_window->grab().save(path, "PNG"))
            return fail(tr("screenshot %1 cannot be written").arg(QDir::toNativeSeparators(path)));
        printLine(pathsToStdErr ? stderr : stdout, QDir::toNativeSeparators(path));
    }
    m_window->setCurrentIndex(m_rememberedIndex);
    settle();
    return true;
}
