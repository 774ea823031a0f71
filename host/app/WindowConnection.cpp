#include "WindowConnection.h"

#include "ConnectDialog.h"
#include "FirstPaintWatch.h"
#include "HostLog.h"
#include "HostWindow.h"
#include "LeaveGuard.h"
#include "LineSession.h"
#include "ModuleConnection.h"
#include "PortList.h"
#include "RememberedConnection.h"

#include <QTimer>

WindowConnection::WindowConnection(HostWindow* window, const ModuleCatalog& catalog,
                                   std::unique_ptr<LineSession>& session, SessionFactory makeSession, QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_catalog(catalog)
    , m_session(session)
    , m_makeSession(std::move(makeSession))
{
    window->setCloseCheck([this](const std::function<void()>& close) { return mayClose(close); });
    m_closeChecked = window;
}

WindowConnection::~WindowConnection()
{
    // The window may have gone first.
    if (m_closeChecked)
        m_closeChecked->setCloseCheck({});
}

void WindowConnection::connectAtStart(const ModuleLine::Setup& named, FirstPaintWatch* painted)
{
    // A simulated module asked for on the command line (as ./run.sh does) is not what the
    // next start without options should land on.
    if (!named.port.isEmpty())
        connectLine(named, Origin::CommandLine);
    else if (!named.moduleName.isEmpty())
        connect(painted, &FirstPaintWatch::painted, this, [this, named]() { connectLine(named, Origin::CommandLine); });
    else
        QTimer::singleShot(0, this, &WindowConnection::connectRemembered);
}

void WindowConnection::connectRemembered()
{
    // Started without a line: the one used last, while it is there; else the user picks.
    ModuleLine::Setup remembered;
    if (!RememberedConnection::load(&remembered)) {
        askForConnection(tr("No line was used before: choose the one the modules are on."));
        return;
    }
    QString why;
    if (!RememberedConnection::isAvailable(remembered, m_catalog, &why)) {
        askForConnection(why, remembered);
        return;
    }
    connectLine(remembered, Origin::Memory);
}

void WindowConnection::connectLine(const ModuleLine::Setup& given, Origin origin)
{
    // By its stable name, Reconnect finds an adapter that came back as another device file.
    ModuleLine::Setup setup = given;
    const QString stable = setup.port.isEmpty() ? QString() : PortList::stableNameOf(setup.port);
    if (!stable.isEmpty())
        setup.port = stable;
    m_session.reset();
    m_session = m_makeSession();
    LineSession* session = m_session.get();
    connect(session, &LineSession::failed, this, [this](const QString& error) {
        qCWarning(lcHostModule).noquote() << error;
        m_window->showStatusLine(error);
    });
    if (origin != Origin::CommandLine || !setup.port.isEmpty())
        connect(session, &LineSession::moduleShown, this, [setup]() { RememberedConnection::save(setup); });
    connect(session, &LineSession::connectFailed, this, [this, session, setup, origin](const QString& error) {
        qCWarning(lcHostModule).noquote() << error;
        // Gone once its signal is over: the line that failed is let go, the window stays.
        QTimer::singleShot(0, this, [this, session, error, setup, origin]() {
            if (m_session.get() != session)
                return;
            m_session.reset();
            m_window->showStatusLine(error);
            // The user picks again, with what failed said and chosen.
            if (origin != Origin::CommandLine)
                askForConnection(error, setup);
        });
    });
    session->connectTo(setup, m_catalog);
}

void WindowConnection::disconnectLine()
{
    if (!m_session)
        return;
    const LineSession* asked = m_session.get();
    m_session->leaveGuard()->ask(tr("disconnecting"), [this, asked]() {
        if (m_session.get() != asked)
            return;
        m_session->rememberAxis(m_window->currentIndex());
        m_session.reset();
        m_window->showStatusLine(tr("Disconnected"));
    });
}

bool WindowConnection::mayClose(const std::function<void()>& close)
{
    if (!m_session || !m_session->leaveGuard()->mustAsk())
        return true;
    m_session->leaveGuard()->ask(tr("quitting"), close);
    return false;
}

void WindowConnection::askForConnection(const QString& reason, const ModuleLine::Setup& preselected)
{
    auto* dialog = new ConnectDialog(m_catalog.names(), m_window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    ModuleLine::Setup shown = preselected;
    if (shown.port.isEmpty() && shown.moduleName.isEmpty() && m_session)
        shown = m_session->setup();
    if (shown.port.isEmpty() && shown.moduleName.isEmpty())
        RememberedConnection::load(&shown);
    dialog->setChoice(shown);
    dialog->setMessage(reason);
    connect(dialog, &ConnectDialog::chosen, this, [this](const ModuleLine::Setup& setup) {
        // The line shown now is let go of only once its values not stored are seen to.
        if (!m_session)
            return connectLine(setup, Origin::Dialog);
        m_session->leaveGuard()->ask(tr("connecting elsewhere"),
                                     [this, setup]() { connectLine(setup, Origin::Dialog); });
    });
    dialog->open();
}
