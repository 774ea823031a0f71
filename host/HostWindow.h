#pragma once

#include <QList>
#include <QMainWindow>
#include <QPointer>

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
    // Takes the page; it lives until the window removes it.
    void addPage(ToolsInterface* page, const QString& title);
    QList<ToolsInterface*> pages() const;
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
    QList<QPointer<ToolsInterface>> m_pages;
    QPointer<ToolsInterface> m_shown;
    bool m_active = false;
    bool m_followingBus = false;
};
