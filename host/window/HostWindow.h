#pragma once

#include <functional>

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QVector>

class AppSettings;
class ChangesPanel;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class ReadingsPanel;
class StatusPanel;
class ToolsInterface;
class Ui_HostWindow;

// One window, one tab per axis page, and the side panel. Only the page on the visible
// tab is told it is shown, so pages that trace live readings do so only while seen.
class HostWindow : public QMainWindow
{
    Q_OBJECT
public:
    // The docks (the readings plot, the changes) are hidden at the start: a window that
    // is to come up fast makes them once it is up (Docks::Later, then addDocks()).
    enum class Docks { Now, Later };
    explicit HostWindow(QWidget* parent = nullptr, Docks docks = Docks::Now);
    ~HostWindow() override;

    // The module shown: its name, its firmware's name and version (as answered) and variant.
    void setModule(const QString& name, const QString& firmware, int firmwareVersion, int variant,
                   const QString& connection);
    // Takes the page; it lives until the window removes it. It belongs to a module's
    // tabs: the shown module's, or the one at moduleIndex.
    void addPage(ToolsInterface* page, const QString& title, int moduleIndex = -1);
    // A tab whose page is still to come, with a line that says what it waits for;
    // returns its index among the module's tabs. setPage() puts the page in its place.
    int addPlaceholder(const QString& title, const QString& text, int moduleIndex);
    void setPlaceholderText(int moduleIndex, int tab, const QString& text);
    void setPage(int moduleIndex, int tab, ToolsInterface* page);
    // A line over the page that says why it is disabled, with Retry; an empty text
    // takes it away.
    void setPageBanner(ToolsInterface* page, const QString& text);
    QString pageBanner(const ToolsInterface* page) const;
    // The shown module's pages, and every module's.
    QList<ToolsInterface*> pages() const;
    QList<ToolsInterface*> allPages() const;

    // Several modules on one line: a list beside the tabs, one module's pages shown at
    // a time. Without a second module there is no list, and one set of tabs.
    int addModule(const QString& label);
    int moduleCount() const { return m_modules.size(); }
    int currentModule() const { return m_currentModule; }
    void setModuleLabel(int index, const QString& label);
    // The shown module as the title names it, its mark of values not stored included,
    // and how many there are.
    void setShownModuleState(const QString& label, int unstored);
    // Asked when the user closes the window (File ▸ Quit, the window's close button):
    // true when it may close; false when it asks the user first, and then calls close
    // it was given once it may.
    using CloseCheck = std::function<bool(const std::function<void()>& close)>;
    void setCloseCheck(const CloseCheck& check) { m_closeCheck = check; }
    // Shows that module's tabs; the page shown before is hidden.
    void setCurrentModule(int index);
    ToolsInterface* currentPage() const;
    int currentIndex() const;
    void setCurrentIndex(int index);

    // Starts telling pages when they are shown; the current one is shown now.
    void activate();
    // Hides the shown page and destroys every page, so pages that keep settings write
    // them while the module they point into still exists.
    void removePages();
    // Removes every page and module, and says the window is connected to nothing; it
    // stays ready for the next line.
    void clearModules();

    // A scan the user watches: how far it got, with Cancel; an empty text takes it away.
    void showScanProgress(const QString& text);

    // Where the window was and how its panels were split, from the settings store (the
    // next start comes back to it), and into it.
    void restorePlace();
    void savePlace(AppSettings& settings) const;

    // A passing message: it goes after a while, when another comes, when another module
    // is shown or the link changes; showStatusLineEnd() takes it away as its action ends
    // (a job's progress text, once its result is there).
    void showStatusLine(const QString& text);
    void showStatusLineEnd(const QString& text);
    // A line in the Messages list, for what happened once (a module connected, stopped
    // answering, a write refused): it names its module itself.
    void logEvent(const QString& text);

    // How the line to the shown module is, in a few words; the field that stays names
    // the module and the line with it, and a lost line also offers to reconnect. The text stays until the state changes: nobody may take the values for
    // live ones while the module does not answer.
    void showLinkState(const QString& text, bool lost);
    QString linkStateText() const;
    bool isDisconnected() const;

    // Makes the docks where they are not there yet; asking for either makes them too.
    void addDocks();
    // The plot of the shown page's live readings, in a dock (View ▸ Readings).
    ReadingsPanel* readingsPanel();
    // This run's writes to modules, in a dock (View ▸ Changes).
    ChangesPanel* changesPanel();

    // Edit ▸ Undo: what it would take back, in a few words, or an empty text when there
    // is nothing it may take back now (the action is disabled then).
    void offerUndo(const QString& what);

signals:
    void reconnectRequested();
    void connectRequested();
    void disconnectRequested();
    void cancelScanRequested();
    // The user asked to read a disabled page's values again.
    void retryRequested(ToolsInterface* page);
    // The user picked a module from the list; its pages may still have to be built.
    void moduleSelected(int index);
    // A tab of a module's came into view; its page may still have to be made.
    void currentTabChanged(int moduleIndex, int tab);
    // The File menu's configuration files, once the user chose one.
    void saveConfigRequested(const QString& path);
    void compareConfigRequested(const QString& path);
    void applyConfigRequested(const QString& path);
    // Edit ▸ Undo: the shown module's last change is to be taken back.
    void undoRequested();
    // File ▸ Store in module: the shown module's values are to last.
    void storeRequested();
    void revertRequested();
    void restoreDefaultsRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void followBus();
    void fitModuleList();
    void addFileMenu();
    void addEditMenu();
    void followCurrentTab();
    void hideShownPage();
    int addSlot(const QString& title, const QString& iconPath, int moduleIndex);
    struct Slot;
    Slot* slotOf(const ToolsInterface* page) const;
    QString sourceTitle(int moduleIndex, const QString& tabTitle) const;
    void retitleSources(int moduleIndex);
    void showLinkField();

    Ui_HostWindow* ui = nullptr;
    class ElidedLabel* m_connection = nullptr;
    QPushButton* m_reconnect = nullptr;
    QLabel* m_scanProgress = nullptr;
    // The File menu's actions that need a module.
    QList<QAction*> m_moduleActions;
    QPushButton* m_cancelScan = nullptr;
    QMenu* m_viewMenu = nullptr;
    ReadingsPanel* m_readings = nullptr;
    ChangesPanel* m_changes = nullptr;
    QAction* m_undo = nullptr;
    QString m_connectionText;
    QString m_linkState;
    QString m_moduleName;
    bool m_lost = false;
    // One tab's content: a banner, the page or, until it comes, a placeholder line.
    struct Slot
    {
        QPointer<ToolsInterface> page;
        QWidget* holder = nullptr;
        class QLabel* placeholder = nullptr;
        class QFrame* banner = nullptr;
        class QLabel* bannerText = nullptr;
        QString title;
    };
    struct ModuleTabs
    {
        QString label;
        QList<Slot> entries;
        int currentIndex = 0;
    };
    QVector<ModuleTabs> m_modules;
    int m_currentModule = 0;
    class QListWidget* m_moduleList = nullptr;
    QPointer<ToolsInterface> m_shown;
    bool m_active = false;
    bool m_followingBus = false;
    CloseCheck m_closeCheck;
    // The user asked to close (File ▸ Quit), as opposed to the program closing it.
    bool m_userClose = false;
    bool m_closeAllowed = false;
};
