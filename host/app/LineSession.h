#pragma once

#include "HostOptions.h"
#include "ModuleLine.h"

#include <QObject>

#include <memory>

class ConfigActions;
class HostWindow;
class LeaveGuard;
class LineView;
class ModuleCatalog;
class ModuleConnection;
class PageBuilder;
class PageGuard;
class ToolsInterface;

// Everything the window does with one line: the line and its modules, their pages, how
// the line shows in the window, the guard over pages it cannot vouch for, and the File
// menu's configuration actions, which act on the module shown. Connecting elsewhere
// replaces the whole of it; on its way out it takes its pages out of the window first,
// so pages that keep settings write them while their module still exists.
class LineSession : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        bool noPages = false;  // the window without pages: the bench's baseline
        bool frozen = false;   // simulated live readings hold still, so two runs read the same
        int axis = -1;         // the axis a module opens at; -1: the one shown last time
    };

    LineSession(ToolsInterface* root, HostWindow* window, const Options& options, QObject* parent = nullptr);
    ~LineSession() override;

    // Connects and shows the first module, for a run; opened() says how it went. A run
    // in a window shows the module shown when the program last ended, where it answers;
    // a batch run works through the line in its order.
    void open(const ModuleLine::Setup& setup, const ModuleCatalog& catalog, bool backToPlace);
    // Connects without waiting: modules show as they answer, the one shown when the
    // program last ended once it does; connectFailed() says why none did.
    void connectTo(const ModuleLine::Setup& setup, const ModuleCatalog& catalog);

    ModuleLine* line() const { return m_line.get(); }
    const ModuleLine::Setup& setup() const { return m_setup; }
    // Makes the pages of the module shown after all, where they were held back.
    bool showPages(QString* error);
    // Sets values of the simulated module shown (--set), before anything reads them;
    // false with the first that could not be set in *error.
    bool setSimulatedValues(const QList<HostOptions::SetRequest>& sets, QString* error);
    // Remembers the module shown and its axis shown, for the next start.
    void rememberAxis(int axis);
    // Asks before the window lets go of the line, where values are not stored.
    LeaveGuard* leaveGuard() const { return m_leaveGuard.get(); }

signals:
    // The tool could not show a module or make a page.
    void failed(const QString& error);
    void connectFailed(const QString& error);
    // open() ended: the first module is shown, or error says why not.
    void opened(const QString& error);
    // A module is shown for the first time.
    void moduleShown(ModuleConnection* module);
    // As PageBuilder::pageMade.
    void pageMade(ToolsInterface* page);

private:
    void preferRememberedModule();
    void prepare(int index);
    bool showCurrentModule(QString* error);
    void followConfigJob(ModuleConnection* module, bool busy);

    HostWindow* m_window;
    Options m_options;
    ModuleLine::Setup m_setup;
    bool m_placingModule = false;
    std::unique_ptr<ModuleLine> m_line;
    std::unique_ptr<PageBuilder> m_pages;
    std::unique_ptr<LineView> m_lineView;
    std::unique_ptr<PageGuard> m_guard;
    std::unique_ptr<ConfigActions> m_configActions;
    std::unique_ptr<LeaveGuard> m_leaveGuard;
};
