#pragma once

#include "LinkState.h"

#include <QHash>
#include <QObject>

class HostWindow;
class JournalEntry;
class ModuleConnection;
class ModuleLine;

// Shows the line in the window: the list of modules as they are found, a scan's
// progress, and for the module shown its name in the title and the side panel, and how
// the line stands for it. Reconnect and a module that answers again have the shown page
// read anew. The Messages list hears of what happens to a module, whichever is shown:
// that it connected, stopped answering, answers again, that the line was lost, and a
// write it did not take; the status line says each write the window makes.
class LineView : public QObject
{
    Q_OBJECT
public:
    LineView(HostWindow* window, ModuleLine* line, QObject* parent = nullptr);

    // Names the shown module everywhere the window names it.
    void showCurrent();

private:
    void showState();
    // Logs what changed for the module (null: every module) since it was logged last.
    void logState(ModuleConnection* module);
    void showWrite(const JournalEntry& entry);
    void readShownPage();

    HostWindow* m_window;
    ModuleLine* m_line;
    QHash<const ModuleConnection*, LinkState::Value> m_logged;
    bool m_lineLost = false;
};
