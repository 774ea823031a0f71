#pragma once

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QVector>

class QLabel;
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
    explicit HostWindow(QWidget* parent = nullptr);
    ~HostWindow() override;

    void setModule(const QString& name, const QString& firmware, int variant, const QString& connection);
    // Takes the page; it lives until the window removes it. It belongs to a module's
    // tabs: the shown module's, or the one at moduleIndex.
    void addPage(ToolsInterface* page, const QString& title, int moduleIndex = -1);
    // The shown module's pages, and every module's.
    QList<ToolsInterface*> pages() const;
    QList<ToolsInterface*> allPages() const;

    // Several modules on one line: a list beside the tabs, one module's pages shown at
    // a time. Without a second module there is no list, and one set of tabs.
    int addModule(const QString& label);
    int moduleCount() const { return m_modules.size(); }
    int currentModule() const { return m_currentModule; }
    void setModuleLabel(int index, const QString& label);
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

    QByteArray splitterState() const;
    void restoreSplitterState(const QByteArray& state);

    void showStatusLine(const QString& text);

    // How the line to the module is, in a few words; a lost line also offers to
    // reconnect. The text stays until the state changes: nobody may take the values for
    // live ones while the module does not answer.
    void showLinkState(const QString& text, bool lost);
    QString linkStateText() const;
    bool isDisconnected() const;

    // The plot of the shown page's live readings, in a dock.
    ReadingsPanel* readingsPanel() const { return m_readings; }

signals:
    void reconnectRequested();
    // The user picked a module from the list; its pages may still have to be built.
    void moduleSelected(int index);
    // The File menu's configuration files, once the user chose one.
    void saveConfigRequested(const QString& path);
    void compareConfigRequested(const QString& path);
    void applyConfigRequested(const QString& path);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void followBus();
    void addFileMenu();
    void followCurrentTab();
    void hideShownPage();

    Ui_HostWindow* ui = nullptr;
    QLabel* m_connection = nullptr;
    QPushButton* m_reconnect = nullptr;
    ReadingsPanel* m_readings = nullptr;
    QString m_connectionText;
    QString m_linkState;
    struct ModuleTabs
    {
        QString label;
        QList<QPointer<ToolsInterface>> pages;
        QList<QWidget*> holders;
        QStringList titles;
        int currentIndex = 0;
    };
    QVector<ModuleTabs> m_modules;
    int m_currentModule = 0;
    class QListWidget* m_moduleList = nullptr;
    QPointer<ToolsInterface> m_shown;
    bool m_active = false;
    bool m_followingBus = false;
};
