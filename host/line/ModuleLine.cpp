/*
 * Opens one line, simulated or serial, and keeps a connection for each module known on it,
 * together with a parallel flag saying whether that module has said what it is on the current
 * connection. connectTo() or startScan() choose the path: a simulated module is added at once, a
 * single address is asked its identity, or a scan adds modules as LineScan reports them. Each
 * added module is described from the catalog copy, followed for state changes and announced, and
 * showFirst() then picks the current module. reconnect(), identify() and stopSending() work
 * through the serial link's callbacks and report through signals.
 */
#include "ModuleLine.h"

#include "HostLog.h"
#include "HostText.h"
#include "KAVIModuleInterface.h"
#include "LineScan.h"
#include "ModuleConnection.h"
#include "SerialLink.h"
#include "StoredValues.h"
#include "WriteWatch.h"

ModuleLine::ModuleLine(QObject* parent)
    : QObject(parent)
{
}

ModuleLine::~ModuleLine()
{
    // The scan holds a raw pointer to the link, so it goes first; if it is still running, its
    // destructor resets the link's scan timeout.
    m_scan.reset();
    // The module models point into the line's channel.
    m_modules.clear();
    m_link.reset();
}

void ModuleLine::open(const Setup& setup, const ModuleCatalog& catalog)
{
    // Makes showFirst() emit opened() for this open, and keeps scan reports from changing the
    // current module while the open goes on.
    m_opening = true;
    connectTo(setup, catalog);
}

void ModuleLine::showFirst()
{
    int first = 0;
    // The loop stops at the first preferred index above 0; with no preferred module, or index 0
    // preferred, first stays 0. For example, with three modules and the third preferred, first is
    // 2.
    for (int i = 0; i < count() && first == 0; ++i)
        first = isPreferred(i) ? i : 0;
    // makeCurrent() ignores an index with no module, so with none added nothing becomes current.
    makeCurrent(first);
    if (m_opening) {
        m_opening = false;
        emit opened();
    }
}

bool ModuleLine::openSimulated(const Setup& setup, const ModuleCatalog& catalog, QString* error)
{
    const ModuleDescription description = catalog.find(setup.moduleName, error);
    if (!description.isValid())
        return false;
    m_modules.push_back(ModuleConnection::simulated(description));
    // m_identified runs parallel to m_modules; a simulated module counts as identified from the
    // start.
    m_identified.push_back(true);
    follow(m_modules.back().get());
    emit moduleAdded(count() - 1);
    return true;
}

bool ModuleLine::openLink(const Setup& setup, unsigned char address, QString* error)
{
    m_link = std::make_unique<SerialLink>(setup.port, setup.baudRate, setup.timeoutMs, address);
    return m_link->open(error);
}

ModuleDescription ModuleLine::describe(const Setup& setup, int address, const SerialLink::Identity& identity,
                                       QString* error) const
{
    // A named module is used only outside a scan, and only if its type matches the one reported;
    // in a scan, or with no name, the reported type and firmware choose the description.
    if (!setup.moduleName.isEmpty() && !setup.scan) {
        const ModuleDescription named = m_catalog.find(setup.moduleName, error);
        if (!named.isValid() || !checkType(named, address, identity.moduleType, error))
            return ModuleDescription();
        return named;
    }
    const ModuleDescription found = m_catalog.findByType(identity.moduleType, identity.firmwareVersion, error);
    if (found.isValid() && !setup.scan)
        qCInfo(lcHostModule).noquote() << tr("module type %1, firmware version %2 on %3: using %4")
                                               .arg(identity.moduleType)
                                               .arg(HostText::firmwareVersion(identity.firmwareVersion, tr("none")))
                                               .arg(setup.port, found.name());
    return found;
}

void ModuleLine::addModule(const ModuleDescription& description, int address, const SerialLink::Identity& identity)
{
    // The connection shares the handler owned by the link.
    m_modules.push_back(
        std::make_unique<ModuleConnection>(description, m_link->handler(), static_cast<unsigned char>(address)));
    // The version the module reported replaces the one from its description.
    m_modules.back()->setFirmwareVersion(identity.firmwareVersion);
    m_identified.push_back(true);
    follow(m_modules.back().get());
    emit moduleAdded(count() - 1);
}

void ModuleLine::follow(ModuleConnection* module)
{
    // Values written and not stored mark the module as its state does.
    connect(module->storedValues(), &StoredValues::changed, this, [this, module]() { emit stateChanged(module); });
}

void ModuleLine::connectTo(const Setup& setup, const ModuleCatalog& catalog)
{
    // The catalog is copied because describe() and checkType() run later, in answer callbacks.
    m_catalog = catalog;
    m_port = setup.port;
    QString error;
    // An empty port means a simulated module.
    if (setup.port.isEmpty()) {
        if (!openSimulated(setup, catalog, &error)) {
            emit connectFailed(error);
            return;
        }
        showFirst();
        return;
    }
    // A scan opens the link with address 1 instead of the address from the setup.
    if (!openLink(setup, static_cast<unsigned char>(setup.scan ? 1 : setup.address), &error)) {
        emit connectFailed(error);
        return;
    }
    followLink();
    if (setup.scan) {
        watchScan(setup);
        return;
    }
    // describe() runs only when the link reports no error; either failure ends in connectFailed().
    m_link->askIdentity(setup.address, this, [this, setup](const SerialLink::Identity& identity, const QString& error) {
        QString why = error;
        ModuleDescription description;
        if (why.isEmpty())
            description = describe(setup, setup.address, identity, &why);
        if (!description.isValid()) {
            emit connectFailed(why);
            return;
        }
        addModule(description, setup.address, identity);
        showFirst();
    });
}

int ModuleLine::Setup::scanWaitMs() const
{
    // For example, a scanTimeoutMs of 0 takes the link's default for the baud rate, while 50 is
    // used as it is.
    return scanTimeoutMs > 0 ? scanTimeoutMs : SerialLink::defaultScanTimeout(baudRate);
}

void ModuleLine::watchScan(const Setup& setup)
{
    m_scan = std::make_unique<LineScan>(m_link.get(), setup.scanWaitMs(), setup.addresses);
    connect(m_scan.get(), &LineScan::moduleFound, this, [this, setup](const SerialLink::Found& f) {
        QString why;
        const ModuleDescription d = describe(setup, f.address, f.identity, &why);
        if (!d.isValid()) {
            // A module with no usable description, or the wrong type, is reported and skipped; the
            // scan goes on.
            emit moduleLeftOut(f.address, why);
            return;
        }
        addModule(d, f.address, f.identity);
        // The first module found is shown while the scan goes on, in a window, until the
        // one shown last time answers.
        if (!m_opening && (m_current < 0 || (!m_chosen && isPreferred(count() - 1))))
            makeCurrent(count() - 1);
    });
    connect(m_scan.get(), &Job::progress, this,
            [this](qint64 asked, qint64 total) { emit scanProgress(int(asked), int(total)); });
    // If nothing has become current by the end, as while opening, showFirst() picks a module and
    // emits opened(). If no module was added, the failure names a cancel, the whole range, or the
    // range that was asked.
    connect(m_scan.get(), &Job::result, this, [this, port = setup.port, addresses = setup.addresses]() {
        emit scanFinished();
        if (!m_modules.empty()) {
            if (m_current < 0)
                showFirst();
            return;
        }
        if (m_scan->wasCancelled())
            emit connectFailed(tr("the scan of %1 was cancelled before a module this program knows answered").arg(port));
        else if (addresses.isFull())
            emit connectFailed(tr("no module this program knows answered on %1").arg(port));
        else
            emit connectFailed(tr("no module this program knows answered on %1 at addresses %2")
                                   .arg(port, addresses.toString()));
    });
    // Started only after all three signals are connected.
    m_scan->start();
}

bool ModuleLine::startScan(const Setup& setup, const ModuleCatalog& catalog, QString* error)
{
    m_catalog = catalog;
    m_port = setup.port;
    // With scan forced on, describe() picks by the reported type and ignores any module name in
    // the setup.
    Setup scan = setup;
    scan.scan = true;
    if (!openLink(scan, 1, error))
        return false;
    followLink();
    // Set only once the link is open, so the end of the scan, through showFirst(), emits opened().
    m_opening = true;
    watchScan(scan);
    return true;
}

ModuleConnection* ModuleLine::moduleAt(int address) const
{
    // The first module at that address wins; null when none is there.
    for (const auto& m : m_modules) {
        if (m->address() == address)
            return m.get();
    }
    return nullptr;
}

QList<SerialLink::Found> ModuleLine::scanFound() const
{
    // Empty until a scan has been made.
    return m_scan ? m_scan->found() : QList<SerialLink::Found>();
}

bool ModuleLine::isScanning() const
{
    return m_scan && m_scan->isRunning();
}

void ModuleLine::cancelScan()
{
    // The scan ends once the address on the wire has answered, and its result then reports the
    // cancel.
    if (m_scan)
        m_scan->kill();
}

bool ModuleLine::checkType(const ModuleDescription& description, int address, int moduleType, QString* error) const
{
    // On a mismatch, findByType() is used only to name the module that is really on the line; its
    // own error is dropped.
    if (description.moduleType() == moduleType)
        return true;
    QString ignored;
    const ModuleDescription found = m_catalog.findByType(moduleType, 0, &ignored);
    const QString onLine = found.isValid() ? tr("type %1 (%2)").arg(moduleType).arg(found.name())
                                           : tr("type %1").arg(moduleType);
    *error = tr("module %1 is type %2, but the module at address %3 on %4 is %5")
                 .arg(description.name())
                 .arg(description.moduleType())
                 .arg(address)
                 .arg(m_port, onLine);
    return false;
}

void ModuleLine::followLink()
{
    if (!m_link)
        return;
    // A change of the whole line is sent with a null module; a change at an address with no module
    // is dropped.
    connect(m_link.get(), &SerialLink::stateChanged, this, [this]() { emit stateChanged(nullptr); });
    connect(m_link.get(), &SerialLink::addressStateChanged, this, [this](int address) {
        if (ModuleConnection* m = moduleAt(address))
            emit stateChanged(m);
    });
    connect(m_link.get(), &SerialLink::answeringAgain, this, [this](int address) {
        if (ModuleConnection* m = moduleAt(address))
            emit answeringAgain(m);
    });
}

QString ModuleLine::connectionText() const
{
    return m_link ? m_link->description() : tr("simulated");
}

ModuleConnection* ModuleLine::module(int index) const
{
    return index >= 0 && index < count() ? m_modules.at(size_t(index)).get() : nullptr;
}

int ModuleLine::indexOf(const ModuleConnection* module) const
{
    for (int i = 0; i < count(); ++i) {
        if (m_modules.at(size_t(i)).get() == module)
            return i;
    }
    return -1;
}

void ModuleLine::makeCurrent(int index)
{
    // The same index or an index with no module emits nothing.
    if (index == m_current || !module(index))
        return;
    m_current = index;
    emit currentChanged(current());
}

void ModuleLine::preferModule(int address, const QString& type)
{
    m_preferredAddress = address;
    m_preferredType = type;
}

bool ModuleLine::isPreferred(int index) const
{
    // Both the address and the description name must match the preference.
    const ModuleConnection* m = module(index);
    return m && m->address() == m_preferredAddress && m->description().name() == m_preferredType;
}

void ModuleLine::setCurrentIndex(int index)
{
    ModuleConnection* wanted = module(index);
    if (!wanted || index == m_current)
        return;
    // Set even if identification fails, so later scan reports no longer move the current module.
    m_chosen = true;
    // A module not identified on this connection is asked first, and becomes current only if its
    // type matches; otherwise identifyFailed() reports why.
    if (m_identified.at(size_t(index))) {
        makeCurrent(index);
        return;
    }
    identify(wanted, [this, index](const QString& error) {
        if (!error.isEmpty()) {
            emit identifyFailed(error);
            return;
        }
        m_identified[size_t(index)] = true;
        makeCurrent(index);
    });
}

LinkState ModuleLine::state(const ModuleConnection* module) const
{
    // Without a link the line is simulated; a null module asks for the state of the line as a
    // whole, passed as address -1.
    if (!m_link)
        return LinkState::Simulated;
    return m_link->state(module ? module->address() : -1);
}

QString ModuleLine::name(const ModuleConnection* module) const
{
    // A simulated line has one module, so its address is left out of the name.
    if (isSimulated())
        return module->description().name();
    return module->displayName();
}

QString ModuleLine::lostText(const ModuleConnection* module) const
{
    const QString reason = m_link ? m_link->lostReason() : QString();
    if (!module)
        return tr("the line %1 was lost: %2").arg(m_port, reason);
    return tr("the line to module %1 was lost: %2").arg(module->description().name(), reason);
}

QString ModuleLine::label(const ModuleConnection* module) const
{
    QString label = name(module);
    // Written since it was stored: switching the module off would lose it.
    if (module->storedValues()->unstoredCount() > 0)
        label += QStringLiteral(" \u2022");
    // A label can thus read as the name, then the dot for unstored writes, then a mark such as
    // "(not answering)".
    const QString mark = state(module).mark();
    if (!mark.isEmpty())
        label += QLatin1Char(' ') + mark;
    return label;
}

void ModuleLine::identify(ModuleConnection* module, const std::function<void(const QString& error)>& done)
{
    m_link->askIdentity(module->address(), this, [this, module, done](const SerialLink::Identity& identity,
                                                                      const QString& error) {
        QString why = error;
        // The firmware version is taken only when there was no error and the type matches; done()
        // gets an empty string on success.
        if (why.isEmpty() && checkType(module->description(), module->address(), identity.moduleType, &why))
            module->setFirmwareVersion(identity.firmwareVersion);
        done(why);
    });
}

void ModuleLine::reconnect()
{
    // Reconnecting needs a serial link and a module shown on it.
    if (!m_link || !current())
        return;
    QString error;
    if (!m_link->reopen(&error)) {
        emit reconnected(false, error);
        return;
    }
    // A new connection: nothing read over the old one counts as known, and until a
    // module has said what it is, it may be another one.
    for (const auto& m : m_modules)
        m->module()->forgetAllValues();
    // Every module becomes unidentified, but only the shown one is asked now; the others are asked
    // when they are chosen.
    m_identified.assign(m_modules.size(), false);
    // The index is captured, since m_current can change before the answer arrives.
    const int shown = m_current;
    identify(current(), [this, shown](const QString& error) {
        if (!error.isEmpty()) {
            // Another module on the line must never get this one's settings.
            m_link->close(error);
            emit reconnected(false, error);
            return;
        }
        m_identified[size_t(shown)] = true;
        // A null module announces a change of the whole line.
        emit stateChanged(nullptr);
        emit reconnected(true, QString());
    });
}

void ModuleLine::stopSending(const std::function<void()>& done)
{
    // Writes are journaled only after sending has stopped, and then the caller's done() runs.
    const auto journal = [this, done]() {
        journalWrites();
        done();
    };
    if (m_link) {
        m_link->stopSending(this, journal);
        return;
    }
    // A simulated module answers before a request returns: nothing is ever on the way.
    QMetaObject::invokeMethod(this, journal, Qt::QueuedConnection);
}

// Flushes each module's write watch.
void ModuleLine::journalWrites()
{
    for (const auto& module : m_modules)
        module->writeWatch()->flush();
}

// Each module's write watch abandons what it holds.
void ModuleLine::abandonWrites()
{
    for (const auto& module : m_modules)
        module->writeWatch()->abandon();
}
