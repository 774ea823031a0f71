#pragma once

#include "ModuleLine.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class FirstPaintWatch;
class HostWindow;
class LineSession;
class ModuleCatalog;

// The window's way to a line: at start the line named on the command line, else the one
// used last while it is there, else the Connect dialog; later the line chosen in the
// dialog, and Disconnect. The window's line (a LineSession) lives in the slot it is
// given, replaced whole by each connect; a line named on the command line that fails only
// says so in the status line, any other opens the dialog again with what failed said.
class WindowConnection : public QObject
{
    Q_OBJECT
public:
    using SessionFactory = std::function<std::unique_ptr<LineSession>()>;

    WindowConnection(HostWindow* window, const ModuleCatalog& catalog, std::unique_ptr<LineSession>& session,
                     SessionFactory makeSession, QObject* parent = nullptr);
    ~WindowConnection() override;

    // Connects as the window starts; call it before the window is shown. named: the line
    // or simulated module the command line names; neither port nor module: none. A line
    // named is opened at once, so its version request is on the wire while the window
    // paints. A simulated module answers on this thread at once, so its pages would be
    // made before the window is first drawn: it is connected once painted() came. The
    // line used last, or the user's choice, follows as soon as the event loop runs.
    void connectAtStart(const ModuleLine::Setup& named, FirstPaintWatch* painted);
    void askForConnection(const QString& reason, const ModuleLine::Setup& preselected = ModuleLine::Setup());
    void disconnectLine();
    // The user closes the window: true when it may close now; else the user is asked
    // about the values not stored, and close runs once the window may close.
    bool mayClose(const std::function<void()>& close);

private:
    // A simulated module named on the command line is not remembered.
    enum class Origin { CommandLine, Memory, Dialog };
    void connectLine(const ModuleLine::Setup& setup, Origin origin);
    void connectRemembered();

    HostWindow* m_window;
    const ModuleCatalog& m_catalog;
    std::unique_ptr<LineSession>& m_session;
    SessionFactory m_makeSession;
    // The window that asks this before it closes, while it is there.
    QPointer<HostWindow> m_closeChecked;
};
