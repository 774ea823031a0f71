#include "LineSession.h"

#include "ConfigActions.h"
#include "HostLog.h"
#include "HostWindow.h"
#include "LeaveGuard.h"
#include "LineView.h"
#include "ModuleConnection.h"
#include "PageBuilder.h"
#include "PageGuard.h"
#include "RememberedPlace.h"
#include "SimulatedModule.h"
#include "ToolsInterface.h"

#include <QCoreApplication>

#include <memory>

LineSession::LineSession(ToolsInterface* root, HostWindow* window, const Options& options, QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_options(options)
    , m_line(std::make_unique<ModuleLine>())
    , m_pages(std::make_unique<PageBuilder>(root, window, m_line.get()))
    , m_lineView(std::make_unique<LineView>(window, m_line.get()))
    , m_guard(std::make_unique<PageGuard>(window, m_line.get()))
    , m_configActions(std::make_unique<ConfigActions>(window, [this]() { return m_line->current(); }))
    , m_leaveGuard(std::make_unique<LeaveGuard>(window, m_line.get()))
{
    connect(m_pages.get(), &PageBuilder::pagePlaced, m_guard.get(), &PageGuard::watch);
    connect(m_pages.get(), &PageBuilder::failed, this, &LineSession::failed);
    connect(m_pages.get(), &PageBuilder::pageMade, this, &LineSession::pageMade);
    connect(m_configActions.get(), &ConfigActions::busyChanged, this, &LineSession::followConfigJob);
    // A job writes to the module it was started on; once another is shown, or the window
    // closes, it stops after the value on its way.
    connect(m_line.get(), &ModuleLine::currentChanged, m_configActions.get(), &ConfigActions::cancel);
    // Undo takes back a change of the module shown.
    connect(m_line.get(), &ModuleLine::currentChanged, m_configActions.get(), &ConfigActions::updateUndo);
    connect(qApp, &QCoreApplication::aboutToQuit, m_configActions.get(), &ConfigActions::cancel);
    connect(m_line.get(), &ModuleLine::moduleAdded, this, &LineSession::prepare);
    connect(m_line.get(), &ModuleLine::connectFailed, this, &LineSession::connectFailed);
    connect(m_line.get(), &ModuleLine::moduleLeftOut, this, [](int address, const QString& why) {
        qCWarning(lcHostModule).noquote() << tr("address %1: %2; its pages are left out").arg(address).arg(why);
    });
    connect(window, &HostWindow::currentTabChanged, this, [this](int module, int tab) {
        // While a module's tabs go in, the first one is current for a moment: only the
        // axis it opens at is to be read and made.
        if (!m_placingModule)
            m_pages->buildAxis(module, tab);
    });
    connect(m_line.get(), &ModuleLine::currentChanged, this, [this]() {
        QString error;
        if (!showCurrentModule(&error))
            emit failed(error);
    });
}

LineSession::~LineSession()
{
    // Pages point into the module models, the models into the line: they go in that order.
    m_window->clearModules();
    m_leaveGuard.reset();
    m_configActions.reset();
    m_guard.reset();
    m_lineView.reset();
    m_pages.reset();
    m_line.reset();
}

void LineSession::open(const ModuleLine::Setup& setup, const ModuleCatalog& catalog, bool backToPlace)
{
    m_setup = setup;
    if (backToPlace)
        preferRememberedModule();
    // Showing the first module makes its pages; a page that could not be made fails the
    // opening, once.
    auto failure = std::make_shared<QString>();
    auto noted = std::make_shared<QMetaObject::Connection>();
    *noted = connect(this, &LineSession::failed, this, [failure](const QString& why) {
        if (failure->isEmpty())
            *failure = why;
    });
    auto over = std::make_shared<QList<QMetaObject::Connection>>();
    const auto end = [this, failure, noted, over](const QString& error) {
        disconnect(*noted);
        for (const QMetaObject::Connection& c : qAsConst(*over))
            disconnect(c);
        emit opened(error.isEmpty() ? *failure : error);
    };
    over->append(connect(m_line.get(), &ModuleLine::opened, this, [end]() { end(QString()); }));
    over->append(connect(m_line.get(), &ModuleLine::connectFailed, this, end));
    m_line->open(setup, catalog);
}

void LineSession::connectTo(const ModuleLine::Setup& setup, const ModuleCatalog& catalog)
{
    m_setup = setup;
    preferRememberedModule();
    m_line->connectTo(setup, catalog);
}

void LineSession::preferRememberedModule()
{
    const RememberedPlace::Place place = RememberedPlace::load();
    if (RememberedPlace::isOn(place, m_setup.port))
        m_line->preferModule(place.address, place.module);
}

void LineSession::prepare(int index)
{
    ModuleConnection* simulated = m_line->isSimulated() ? m_line->module(index) : nullptr;
    if (!simulated)
        return;
    if (m_options.frozen)
        simulated->simulation()->setLiveFrozen(true);
    // A simulated module answers at once: the pages start from its values.
    if (const int failures = simulated->readAll())
        qCWarning(lcHostModule).noquote()
            << tr("%1 parameter reads of module %2 failed").arg(failures).arg(simulated->description().name());
}

bool LineSession::showCurrentModule(QString* error)
{
    const int index = m_line->currentIndex();
    const bool firstShown = !m_pages->hasModule(index);
    m_placingModule = true;
    const bool added = m_options.noPages || !firstShown || m_pages->addModule(index, error);
    m_placingModule = false;
    if (!added)
        return false;
    m_lineView->showCurrent();
    // A module shown for the first time opens at the axis asked for, or else at the axis
    // shown last time.
    if (firstShown) {
        const int axes = m_line->current()->description().axisCount();
        if (m_options.axis >= axes) {
            *error = tr("--axis %1: module %2 has axes 0 to %3")
                         .arg(m_options.axis)
                         .arg(m_line->current()->description().name())
                         .arg(axes - 1);
            return false;
        }
        m_placingModule = true;
        m_window->setCurrentIndex(m_options.axis >= 0 ? m_options.axis : RememberedPlace::axisOf(m_line->current()));
        m_placingModule = false;
    }
    m_pages->buildAxis(index, m_window->currentIndex());
    if (firstShown)
        emit moduleShown(m_line->current());
    return true;
}

bool LineSession::showPages(QString* error)
{
    if (!m_options.noPages)
        return true;
    m_options.noPages = false;
    return showCurrentModule(error);
}

void LineSession::rememberAxis(int axis)
{
    if (ModuleConnection* shown = m_line->current())
        RememberedPlace::save(shown, axis);
}

void LineSession::followConfigJob(ModuleConnection* module, bool busy)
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

bool LineSession::setSimulatedValues(const QList<HostOptions::SetRequest>& sets, QString* error)
{
    for (const HostOptions::SetRequest& set : sets) {
        QString why;
        if (!m_line->current()->setSimulatedValue(set.axis, set.role, set.value, &why)) {
            *error = tr("--set %1: %2").arg(set.text, why);
            return false;
        }
    }
    return true;
}
