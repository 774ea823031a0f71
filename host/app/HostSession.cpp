#include "HostSession.h"

#include "AppSettings.h"
#include "BatchRun.h"
#include "ConfigActions.h"
#include "ConfigRun.h"
#include "CommandHandler.h"
#include "HostLog.h"
#include "HostText.h"
#include "HostWindow.h"
#include "IniComments.h"
#include "KAVIModuleInterface.h"
#include "ModuleCatalog.h"
#include "ModuleConnection.h"
#include "RecordRun.h"
#include "SerialLink.h"
#include "SimulatedModule.h"
#include "ToolPlugin.h"
#include "ToolsInterface.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <cstdio>

namespace {

volatile std::sig_atomic_t g_quitRequested = 0;

void requestQuit(int)
{
    g_quitRequested = 1;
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
    // Pages point into the module model, the model into the line: they go in that order.
    m_record.reset();
    if (m_window)
        m_window->removePages();
    m_configActions.reset();
    m_batch.reset();
    m_window.reset();
    m_connection.reset();
    m_link.reset();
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
        return listModules();
    m_scanning = m_options.scan || (m_options.scansLine() && !m_headless);
    if (m_options.scan && !m_options.dump && m_options.screenshotDir.isEmpty())
        return printScan();
    if (!useSettingsFile() || !loadPlugin() || !connectModule() || !applySets() || !buildPages()) {
        finish();
        return m_exitCode.toInt();
    }
    m_interactive = !m_options.isBatch() && !m_headless;
    m_batch = std::make_unique<BatchRun>(m_options, m_headless, m_window.get(), m_connection.get(), m_link.get());
    m_batch->setToolName(m_root->toolsName());
    m_configActions = std::make_unique<ConfigActions>(
        m_window.get(), [this]() { return connectionAt(m_window->currentModule()); });
    followLine();
    restoreState();
    // Before the page is shown, so its first reading is recorded too.
    if (!m_options.recordFile.isEmpty() && !startRecord()) {
        finish();
        return m_exitCode.toInt();
    }
    // The shown page asks for its values before the window's first paint, so the line
    // is busy while the window draws.
    m_window->activate();
    m_window->show();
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
    signalPoll.start(200);
    QApplication::exec();
    finish();
    return m_exitCode.toInt();
}

int HostSession::listModules()
{
    ModuleCatalog catalog;
    QString error;
    if (!catalog.load(m_options.modulesDir.isEmpty() ? ModuleCatalog::defaultFolder() : m_options.modulesDir, &error)) {
        fail(error);
        return m_exitCode.toInt();
    }
    for (const QString& broken : catalog.errors())
        qCWarning(lcHostModule).noquote() << broken;
    for (const QString& line : catalog.listing()) {
        if (!HostText::printLine(stdout, line)) {
            fail(tr("the list could not be written to standard output"));
            return m_exitCode.toInt();
        }
    }
    return 0;
}

bool HostSession::useSettingsFile()
{
    if (!m_options.settingsFile.isEmpty())
        AppSettings::setStorageFile(QFileInfo(m_options.settingsFile).absoluteFilePath());
    const QString file = QDir::toNativeSeparators(AppSettings::storageFile());
    const QFileInfo info(AppSettings::storageFile());
    if (info.exists() && (!info.isFile() || !info.isReadable()))
        return fail(tr("settings file %1 cannot be read").arg(file));
    // A file QSettings cannot parse would be overwritten on the first save: leave it be.
    const AppSettings settings;
    // QSettings reads the file on first access and only then knows whether it could.
    settings.allKeys();
    if (settings.status() != QSettings::NoError)
        return fail(tr("settings file %1 is not a settings file this program can read").arg(file));
    QFile text(AppSettings::storageFile());
    if (info.exists() && text.open(QIODevice::ReadOnly)) {
        if (const int line = IniComments::firstCommentLine(text.readAll()))
            return fail(tr("settings file %1 has a \";\" comment on line %2, which saving the settings would lose")
                            .arg(file)
                            .arg(line));
    }
    return true;
}

bool HostSession::loadPlugin()
{
    m_plugin = std::make_unique<ToolPlugin>();
    QString error;
    if (!m_plugin->load(m_options.pluginDir.isEmpty() ? ToolPlugin::defaultFolder() : m_options.pluginDir, &error))
        return fail(error);
    m_root = m_plugin->root();
    return true;
}

bool HostSession::connectModule()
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
    if (m_scanning)
        return connectScanned(catalog);
    if (!m_options.port.isEmpty()) {
        ModuleDescription description;
        if (!connectLine(catalog, &description))
            return false;
        m_connection = std::make_unique<ModuleConnection>(description, m_link->handler(), m_link->address());
        return true;
    }
    const ModuleDescription description = catalog.find(m_options.moduleName, &error);
    if (!description.isValid())
        return fail(error);
    m_connection = ModuleConnection::simulated(description);
    // A dump must say the same on every run, so live readings hold still for it.
    if (m_options.dump)
        m_connection->simulation()->setLiveFrozen(true);
    // A simulated module answers at once: the pages start from its values.
    if (const int failures = m_connection->readAll())
        qCWarning(lcHostModule).noquote() << tr("%1 parameter reads of module %2 failed").arg(failures).arg(description.name());
    return true;
}

int HostSession::printScan()
{
    ModuleCatalog catalog;
    QString error;
    const QString folder = m_options.modulesDir.isEmpty() ? ModuleCatalog::defaultFolder() : m_options.modulesDir;
    if (!catalog.load(folder, &error))
        return fail(error), m_exitCode.toInt();
    SerialLink link(m_options.port, m_options.baudRate, m_options.timeoutMs, 1);
    if (!link.open(&error))
        return fail(error), m_exitCode.toInt();
    const int timeout = m_options.scanTimeoutMs > 0 ? m_options.scanTimeoutMs
                                                    : SerialLink::defaultScanTimeout(m_options.baudRate);
    const QList<SerialLink::Found> found = link.scan(timeout);
    for (const SerialLink::Found& f : found) {
        QString ignored;
        const ModuleDescription d = catalog.findByType(f.identity.moduleType, f.identity.firmwareVersion, &ignored);
        const QString line = QStringLiteral("%1\t%2\t%3\t%4")
                                 .arg(f.address)
                                 .arg(d.isValid() ? d.name() : tr("unknown type %1").arg(f.identity.moduleType))
                                 .arg(d.isValid() ? d.family() : QStringLiteral("-"))
                                 .arg(f.identity.firmwareVersion);
        if (!HostText::printLine(stdout, line))
            return fail(tr("the modules found could not be written to standard output")), m_exitCode.toInt();
    }
    if (found.isEmpty())
        return fail(tr("no module answered on %1 at any address from %2 to %3")
                        .arg(m_options.port)
                        .arg(SerialLink::FirstScanAddress)
                        .arg(SerialLink::LastScanAddress)),
               m_exitCode.toInt();
    return 0;
}

bool HostSession::connectScanned(const ModuleCatalog& catalog)
{
    QString error;
    m_link = std::make_unique<SerialLink>(m_options.port, m_options.baudRate, m_options.timeoutMs, 1);
    if (!m_link->open(&error))
        return fail(error);
    const int timeout = m_options.scanTimeoutMs > 0 ? m_options.scanTimeoutMs
                                                    : SerialLink::defaultScanTimeout(m_options.baudRate);
    for (const SerialLink::Found& f : m_link->scan(timeout)) {
        QString why;
        const ModuleDescription d = catalog.findByType(f.identity.moduleType, f.identity.firmwareVersion, &why);
        if (!d.isValid()) {
            qCWarning(lcHostModule).noquote() << tr("address %1: %2; its pages are left out").arg(f.address).arg(why);
            continue;
        }
        auto connection = std::make_unique<ModuleConnection>(d, m_link->handler(), static_cast<unsigned char>(f.address));
        if (!m_connection)
            m_connection = std::move(connection);
        else
            m_moreConnections.push_back(std::move(connection));
    }
    if (!m_connection)
        return fail(tr("no module this program knows answered on %1").arg(m_options.port));
    return true;
}

ModuleConnection* HostSession::connectionAt(int index) const
{
    if (index == 0)
        return m_connection.get();
    return index > 0 && size_t(index) <= m_moreConnections.size() ? m_moreConnections.at(size_t(index) - 1).get()
                                                                  : nullptr;
}

int HostSession::connectionCount() const
{
    return m_connection ? 1 + int(m_moreConnections.size()) : 0;
}

QString HostSession::moduleLabel(int index) const
{
    ModuleConnection* c = connectionAt(index);
    const unsigned char address = c->module()->address();
    QString label = tr("%1 at %2").arg(c->description().name()).arg(address);
    if (m_link && m_link->state(address) == SerialLink::State::NotAnswering)
        label += QLatin1Char(' ') + tr("(not answering)");
    return label;
}

void HostSession::buildModulePages(int index)
{
    if (index < 0 || size_t(index) >= m_pagesBuilt.size() || m_pagesBuilt.at(size_t(index)))
        return;
    m_pagesBuilt[size_t(index)] = true;
    KAVIModuleInterface* module = connectionAt(index)->module();
    if (!m_root->isUsableForVariant(module->variant())) {
        qCWarning(lcHostModule).noquote() << tr("the %1 tool does not serve module %2").arg(m_root->toolGroup(), module->name());
        return;
    }
    for (int motor = 0; motor < module->axisCount(); ++motor) {
        ToolsInterface* page = m_root->clone(m_root->toolGroup(), static_cast<unsigned char>(motor), module);
        if (page)
            m_window->addPage(page, module->axisName(static_cast<unsigned char>(motor)), index);
    }
}

void HostSession::showModule(int index)
{
    buildModulePages(index);
    m_window->setCurrentModule(index);
    showLinkState();
}

bool HostSession::connectLine(const ModuleCatalog& catalog, ModuleDescription* description)
{
    QString error;
    m_link = std::make_unique<SerialLink>(m_options.port, m_options.baudRate, m_options.timeoutMs,
                                          static_cast<unsigned char>(m_options.address));
    if (!m_link->open(&error))
        return fail(error);
    // Nothing but the version request goes to a module before we know it is the one meant.
    SerialLink::Identity identity;
    if (!m_link->identify(&identity, &error))
        return fail(error);
    if (m_options.moduleName.isEmpty()) {
        *description = catalog.findByType(identity.moduleType, identity.firmwareVersion, &error);
        if (!description->isValid())
            return fail(error);
        qCInfo(lcHostModule).noquote() << tr("module type %1, firmware version %2 on %3: using %4")
                                               .arg(identity.moduleType)
                                               .arg(identity.firmwareVersion)
                                               .arg(m_options.port, description->name());
        return true;
    }
    *description = catalog.find(m_options.moduleName, &error);
    if (!description->isValid())
        return fail(error);
    if (!checkModuleType(catalog, *description, identity.moduleType, &error))
        return fail(error);
    return true;
}

bool HostSession::checkModuleType(const ModuleCatalog& catalog, const ModuleDescription& description, int moduleType,
                                  QString* error) const
{
    if (description.moduleType() == moduleType)
        return true;
    QString ignored;
    const ModuleDescription found = catalog.findByType(moduleType, 0, &ignored);
    const QString onLine = found.isValid() ? tr("type %1 (%2)").arg(moduleType).arg(found.name())
                                           : tr("type %1").arg(moduleType);
    *error = tr("module %1 is type %2, but the module at address %3 on %4 is %5")
                 .arg(description.name())
                 .arg(description.moduleType())
                 .arg(m_options.address)
                 .arg(m_options.port, onLine);
    return false;
}

bool HostSession::applySets()
{
    QString error;
    for (const HostOptions::SetRequest& set : qAsConst(m_options.sets)) {
        if (!m_connection->setSimulatedValue(set.axis, set.role, set.value, &error))
            return fail(tr("--set %1: %2").arg(set.text, error));
    }
    return true;
}

bool HostSession::buildPages()
{
    KAVIModuleInterface* module = m_connection->module();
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
    m_window = std::make_unique<HostWindow>();
    m_window->setModule(module->name(), module->nameInFirmware(), module->variant(), m_connection->transportText());
    if (m_options.noPages)
        return true;
    if (m_scanning) {
        // A line with many modules must not build every page at start: each module's
        // pages come when it is first shown.
        m_pagesBuilt.assign(size_t(connectionCount()), false);
        for (int index = 0; index < connectionCount(); ++index)
            m_window->addModule(moduleLabel(index));
        connect(m_window.get(), &HostWindow::moduleSelected, this, &HostSession::showModule);
        buildModulePages(0);
        return true;
    }
    for (int motor = 0; motor < module->axisCount(); ++motor) {
        ToolsInterface* page = m_root->clone(m_root->toolGroup(), static_cast<unsigned char>(motor), module);
        if (!page)
            return fail(tr("the %1 tool made no page for axis %2").arg(m_root->toolGroup()).arg(motor));
        m_window->addPage(page, module->axisName(static_cast<unsigned char>(motor)));
    }
    return true;
}

void HostSession::followLine()
{
    if (!m_link)
        return;
    connect(m_link.get(), &SerialLink::stateChanged, this, &HostSession::showLinkState);
    connect(m_link.get(), &SerialLink::addressStateChanged, this, &HostSession::showLinkState);
    connect(m_link.get(), &SerialLink::answeringAgain, this, [this](int address) {
        ModuleConnection* shown = connectionAt(m_window ? m_window->currentModule() : 0);
        if (shown && address == shown->module()->address())
            readShownPage();
    });
    connect(m_window.get(), &HostWindow::reconnectRequested, this, &HostSession::reconnect);
    showLinkState();
}

void HostSession::showLinkState()
{
    if (!m_window || !m_link)
        return;
    ModuleConnection* shown = connectionAt(m_window->currentModule());
    const int address = shown ? shown->module()->address() : -1;
    m_window->showLinkState(m_link->stateText(address), m_link->state(address) == SerialLink::State::Lost);
    for (int index = 0; m_scanning && index < connectionCount(); ++index)
        m_window->setModuleLabel(index, moduleLabel(index));
}

void HostSession::readShownPage()
{
    // What the user looks at is read again; the other pages are read when shown.
    if (ToolsInterface* page = m_window ? m_window->currentPage() : nullptr)
        page->showPlugin();
}

void HostSession::reconnect()
{
    if (!m_link || !m_window)
        return;
    QString error;
    if (!m_link->reopen(&error)) {
        m_window->showStatusLine(error);
        return;
    }
    SerialLink::Identity identity;
    ModuleCatalog catalog;
    const QString folder = m_options.modulesDir.isEmpty() ? ModuleCatalog::defaultFolder() : m_options.modulesDir;
    if (!m_link->identify(&identity, &error)
        || (catalog.load(folder, &error)
            && !checkModuleType(catalog, m_connection->description(), identity.moduleType, &error))) {
        // Another module on the line must never get this one's settings.
        m_link->close(error);
        m_window->showStatusLine(error);
        return;
    }
    // A new connection: nothing read over the old one counts as known.
    for (int index = 0; index < connectionCount(); ++index)
        connectionAt(index)->module()->forgetAllValues();
    showLinkState();
    readShownPage();
    m_connection->requestAll();
}

QString HostSession::stateKey() const
{
    return QStringLiteral("Host/Modules/%1/axis").arg(HostText::fileNamePart(m_connection->description().name()));
}

void HostSession::restoreState()
{
    const AppSettings settings;
    const int count = m_window->pages().size();
    m_rememberedIndex = qBound(0, settings.value(stateKey(), 0).toInt(), qMax(0, count - 1));
    m_window->setCurrentIndex(m_rememberedIndex);
    m_batch->setRememberedIndex(m_rememberedIndex);
    // Big enough for the widest page; screenshots come out the same size on every run.
    m_window->resize(m_window->sizeHint().expandedTo(QSize(960, 540)));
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
    settings.sync();
    if (settings.status() != QSettings::NoError)
        fail(tr("the settings could not be written to %1").arg(QDir::toNativeSeparators(settings.fileName())));
}

bool HostSession::finish()
{
    if (m_window) {
        if (!m_exitCode.isFailed()) {
            if (m_interactive)
                m_rememberedIndex = m_window->currentIndex();
            else if (m_batch)
                m_rememberedIndex = m_batch->rememberedIndex();
            saveState();
        }
        // Pages that keep settings write them now, while their module still exists.
        m_window->removePages();
        m_window.reset();
    }
    return m_exitCode.isDone();
}

ExitCode HostSession::batchSeveral()
{
    // One document of every module found, each shaped like a dump of that module alone.
    QByteArray dumps;
    ExitCode code;
    for (int index = 0; index < connectionCount(); ++index) {
        showModule(index);
        BatchRun run(m_options, m_headless, m_window.get(), connectionAt(index), m_link.get());
        run.setToolName(m_root->toolsName());
        QByteArray dump;
        run.setOneOfSeveral(&dump);
        const ExitCode result = run.writeOutputs();
        if (result.isFailed())
            return result;
        code += result;
        if (!dump.isEmpty()) {
            if (!dumps.isEmpty())
                dumps += ",\n";
            dumps += dump.trimmed();
        }
    }
    if (m_options.dump) {
        const QByteArray json = "{\n\"modules\": [\n" + dumps + "\n]\n}\n";
        if (std::fwrite(json.constData(), 1, size_t(json.size()), stdout) != size_t(json.size()) || std::fflush(stdout) != 0)
            return fail(tr("the dump could not be written to standard output")), ExitCode::Failed;
    }
    return code;
}

bool HostSession::startRecord()
{
    // The page the window opens at: the one remembered from the last run, else axis 0.
    ToolsInterface* page = m_window->pages().value(m_rememberedIndex);
    if (!page)
        return fail(tr("--record: module %1 has no page to record").arg(m_connection->description().name()));
    m_record = std::make_unique<RecordRun>(m_options.recordFile, m_options.recordSeconds);
    QString error;
    return m_record->start(page, &error) || fail(error);
}

void HostSession::batch()
{
    // The visible page asks first; the rest of the module is read behind it, for the
    // panel's account of every axis. A batch run shows every page and so reads what
    // they show; it asks for nothing else.
    if (m_link && m_interactive)
        m_connection->requestAll();
    m_batch->settle();
    ExitCode code;
    const auto note = [&code](ExitCode step) { code += step; };
    ConfigRun configs(m_connection.get(), m_options.address);
    configs.setReportStream(m_options.dump ? stderr : stdout);
    if (!m_options.applyConfig.isEmpty()) {
        m_batch->waitForAnswers();
        note(configs.apply(m_options.applyConfig));
    }
    if (!code.isFailed() && !m_batch->applyClicks())
        note(ExitCode::Failed);
    if (!code.isFailed() && m_record)
        note(m_record->finish(*m_batch, m_batch->hasOutputs() && m_window->currentPage() == m_record->page()));
    if (m_interactive && code.isDone())
        return;
    if (!code.isFailed() && !m_options.saveConfig.isEmpty())
        note(configs.save(m_options.saveConfig));
    if (!code.isFailed() && !m_options.diffConfig.isEmpty())
        note(configs.diff(m_options.diffConfig));
    if (!code.isFailed() && m_batch->hasOutputs())
        note(m_scanning ? batchSeveral() : m_batch->writeOutputs());
    m_exitCode = code;
    QApplication::exit(m_exitCode.toInt());
}
