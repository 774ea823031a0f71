#pragma once

#include <QObject>

class HostWindow;
class ModuleConnection;
class ModuleLine;

// Shows the line in the window: the list of modules as they are found, a scan's
// progress, and for the module shown its name in the title and the side panel, and how
// the line stands for it. Reconnect and a module that answers again have the shown page
// read anew.
class LineView : public QObject
{
    Q_OBJECT
public:
    LineView(HostWindow* window, ModuleLine* line, QObject* parent = nullptr);

    // Names the shown module everywhere the window names it.
    void showCurrent();

private:
    void showState();
    void readShownPage();

    HostWindow* m_window;
    ModuleLine* m_line;
};
