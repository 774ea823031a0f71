/*
 * Main window that holds, for each module on the line, its own set of tabs, each a holder widget
 * with a banner above either a placeholder or a plugin page. m_modules keeps these per module.
 * Only the current module's holders sit in the tab widget, and setCurrentModule swaps them. Pages
 * are told showPlugin and hidePlugin through followCurrentTab, and only after activate() has set
 * m_active. The menus and status-bar buttons only emit request signals. The status bar also
 * carries the connection field and the scan progress, and the docks are created on first use
 * unless asked for at construction.
 */
#include "HostWindow.h"

#include "AppSettings.h"
#include "ChangesPanel.h"
#include "ElidedLabel.h"
#include "FileChooser.h"
#include "ReadingsPanel.h"
#include "StatusPanel.h"
#include "ToolsBus.h"
#include "ToolsInterface.h"
#include "ui_HostWindow.h"

#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QIcon>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
// How long a status line stays in the status bar.
const int statusLineMs = 10000;
}

HostWindow::HostWindow(QWidget* parent, Docks docks)
    : QMainWindow(parent)
    , ui(new Ui_HostWindow)
{
    ui->setupUi(this);
    // Shows the connection and link state that showLinkField composes; its tool tip holds the
    // whole text.
    m_connection = new ElidedLabel(this);
    m_connection->setObjectName(QStringLiteral("lblConnection"));
    // Beside the bar's stretch an ignored width is no width at all: the field takes what
    // its text needs, and gives way down to its minimum when the bar is short of room.
    m_connection->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    ui->statusbar->addPermanentWidget(m_connection);
    m_reconnect = new QPushButton(tr("&Reconnect"), this);
    m_reconnect->setShortcut(QKeySequence(Qt::Key_F5));
    m_reconnect->setObjectName(QStringLiteral("btnReconnect"));
    // Hidden until showLinkState reports a lost line; isDisconnected reads this visibility.
    m_reconnect->setVisible(false);
    ui->statusbar->addPermanentWidget(m_reconnect);
    connect(m_reconnect, &QPushButton::clicked, this, &HostWindow::reconnectRequested);
    m_scanProgress = new QLabel(this);
    m_scanProgress->setObjectName(QStringLiteral("lblScanProgress"));
    m_scanProgress->setVisible(false);
    ui->statusbar->addPermanentWidget(m_scanProgress);
    m_cancelScan = new QPushButton(tr("Cancel"), this);
    m_cancelScan->setObjectName(QStringLiteral("btnCancelScan"));
    m_cancelScan->setVisible(false);
    ui->statusbar->addPermanentWidget(m_cancelScan);
    connect(m_cancelScan, &QPushButton::clicked, this, &HostWindow::cancelScanRequested);
    // The tabs and the status panel share extra width 3:1; the module list later inserted at index
    // 0 gets no stretch.
    ui->splitter->setStretchFactor(0, 3);
    ui->splitter->setStretchFactor(1, 1);

    connect(ui->tabPages, &QTabWidget::currentChanged, this, &HostWindow::followCurrentTab);
    addFileMenu();
    addEditMenu();
    m_viewMenu = menuBar()->addMenu(tr("&View"));
    m_viewMenu->setObjectName(QStringLiteral("menuView"));
    // With Docks::Later the docks come on the first call of readingsPanel() or changesPanel().
    if (docks == Docks::Now)
        addDocks();
}

void HostWindow::addDocks()
{
    // Both docks are made together, so a readings panel means the changes panel exists as well.
    if (m_readings)
        return;
    m_readings = ReadingsPanel::addDockTo(this, m_viewMenu);
    connect(m_readings, &ReadingsPanel::statusMessage, this, &HostWindow::showStatusLine);
    m_changes = ChangesPanel::addDockTo(this, m_viewMenu);
}

ReadingsPanel* HostWindow::readingsPanel()
{
    addDocks();
    return m_readings;
}

ChangesPanel* HostWindow::changesPanel()
{
    addDocks();
    return m_changes;
}

void HostWindow::addEditMenu()
{
    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    edit->setObjectName(QStringLiteral("menuEdit"));
    m_undo = edit->addAction(tr("&Undo"), this, &HostWindow::undoRequested, QKeySequence::Undo);
    m_undo->setObjectName(QStringLiteral("actionUndo"));
    // Starts disabled, with the nothing-to-undo tip.
    offerUndo(QString());
}

void HostWindow::offerUndo(const QString& what)
{
    // An empty description disables Undo; otherwise the description becomes its tip.
    m_undo->setEnabled(!what.isEmpty());
    const QString tip = what.isEmpty() ? tr("No change of the shown module to undo") : what;
    m_undo->setToolTip(tip);
    m_undo->setStatusTip(tip);
}

void HostWindow::addFileMenu()
{
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("menuFile"));
    QAction* connectLine = file->addAction(tr("C&onnect…"), this, &HostWindow::connectRequested, QKeySequence::Open);
    connectLine->setObjectName(QStringLiteral("actionConnect"));
    QAction* disconnectLine = file->addAction(tr("&Disconnect"), this, &HostWindow::disconnectRequested);
    disconnectLine->setObjectName(QStringLiteral("actionDisconnect"));
    file->addSeparator();
    const QString filter = tr("Module configurations (*.json);;All files (*)");
    // Each file action asks for a path and emits the matching signal from the chooser's callback;
    // the window itself reads and writes no file.
    QAction* save = file->addAction(tr("&Save configuration…"), this, [this, filter]() {
        FileChooser::choose(this, FileChooser::Purpose::Save, tr("Save configuration"), filter,
                            [this](const QString& path) { emit saveConfigRequested(path); });
    });
    save->setObjectName(QStringLiteral("actionSaveConfig"));
    QAction* compare = file->addAction(tr("&Compare with configuration…"), this, [this, filter]() {
        FileChooser::choose(this, FileChooser::Purpose::Open, tr("Compare with configuration"), filter,
                            [this](const QString& path) { emit compareConfigRequested(path); });
    });
    compare->setObjectName(QStringLiteral("actionCompareConfig"));
    QAction* apply = file->addAction(tr("&Apply configuration…"), this, [this, filter]() {
        FileChooser::choose(this, FileChooser::Purpose::Open, tr("Apply configuration"), filter,
                            [this](const QString& path) { emit applyConfigRequested(path); });
    });
    apply->setObjectName(QStringLiteral("actionApplyConfig"));
    file->addSeparator();
    QAction* store = file->addAction(tr("S&tore in module…"), this, &HostWindow::storeRequested);
    store->setObjectName(QStringLiteral("actionStore"));
    store->setStatusTip(tr("Stores the shown module's values in its permanent memory, which it starts from when "
                           "switched on"));
    QAction* revert = file->addAction(tr("&Revert to stored settings…"), this, &HostWindow::revertRequested);
    revert->setObjectName(QStringLiteral("actionRevert"));
    revert->setStatusTip(tr("Takes the shown module's values back from its permanent memory, the values it starts "
                            "with when switched on"));
    QAction* defaults = file->addAction(tr("Restore &defaults…"), this, &HostWindow::restoreDefaultsRequested);
    defaults->setObjectName(QStringLiteral("actionRestoreDefaults"));
    defaults->setStatusTip(tr("Compares the shown module with its description's defaults and writes those that "
                              "differ, once you agreed; they are stored only when you store them"));
    // The module's actions each have a key of their own; the platform's where it has one.
    save->setShortcut(QKeySequence::Save);
    compare->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    apply->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    store->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    // These actions are enabled together by addModule and disabled together by clearModules.
    m_moduleActions = {save, compare, apply, store, revert, defaults, disconnectLine};
    // Nothing to save from or write to until a module is there.
    for (QAction* action : qAsConst(m_moduleActions))
        action->setEnabled(false);
    file->addSeparator();
    QAction* quit = file->addAction(tr("&Quit"), this, [this]() {
        // Marks this close as the user's so closeEvent runs the close check. close() calls
        // closeEvent before it returns, so the flag can be reset right after.
        m_userClose = true;
        close();
        m_userClose = false;
    }, QKeySequence::Quit);
    quit->setObjectName(QStringLiteral("actionQuit"));
}

void HostWindow::followBus()
{
    // activate() may run more than once; the bus is connected only the first time.
    if (m_followingBus)
        return;
    m_followingBus = true;
    ToolsBus* bus = ToolsBus::instance();
    connect(bus, &ToolsBus::valueExported, ui->statusPanel, &StatusPanel::showExport);
    connect(bus, &ToolsBus::messageSent, ui->statusPanel, &StatusPanel::showMessage);
    connect(bus, &ToolsBus::statusMessage, ui->statusPanel, &StatusPanel::showStatus);
    connect(bus, &ToolsBus::statusMessage, this, [this](const QString&, const QString& text) { showStatusLine(text); });
}

HostWindow::~HostWindow()
{
    // Pages are hidden and deleted while ui and its tab widget still exist.
    removePages();
    delete ui;
}

void HostWindow::setModule(const QString& name, const QString& firmware, int firmwareVersion, int variant,
                           const QString& connection)
{
    setWindowTitle(tr("Stepper settings – %1").arg(name));
    ui->statusPanel->setModule(name, firmware, firmwareVersion, variant, connection);
    // readingsPanel() creates the docks if they are not there yet.
    readingsPanel()->setModuleName(name);
    // Another module shown is no news of the line: the Messages list hears of a module
    // when it connects (logEvent), not when the user looks at it.
    m_moduleName = name;
    m_connectionText = connection;
    showLinkField();
}

int HostWindow::addSlot(const QString& title, const QString& iconPath, int moduleIndex)
{
    // A slot added before any addModule creates an unnamed module 0, so a single module needs no
    // addModule.
    if (m_modules.isEmpty())
        m_modules.append(ModuleTabs());
    // An index out of range falls back to the current module.
    if (moduleIndex < 0 || moduleIndex >= m_modules.size())
        moduleIndex = m_currentModule;
    Slot entry;
    entry.title = title;
    // Pages keep their natural height at the top of the tab, under their banner.
    entry.holder = new QWidget;
    auto* layout = new QVBoxLayout(entry.holder);
    entry.banner = new QFrame;
    entry.banner->setObjectName(QStringLiteral("pageBanner"));
    entry.banner->setFrameShape(QFrame::StyledPanel);
    auto* bannerLayout = new QHBoxLayout(entry.banner);
    entry.bannerText = new QLabel;
    entry.bannerText->setObjectName(QStringLiteral("lblPageBanner"));
    entry.bannerText->setWordWrap(true);
    auto* retry = new QPushButton(tr("Retry"));
    retry->setObjectName(QStringLiteral("btnRetry"));
    bannerLayout->addWidget(entry.bannerText, 1);
    bannerLayout->addWidget(retry);
    entry.banner->hide();
    layout->addWidget(entry.banner);
    layout->addStretch(1);
    ModuleTabs& tabs = m_modules[moduleIndex];
    // The retry button captures the module and tab indices rather than a page, and looks the page
    // up when clicked. Before a page is set, a click emits nothing. Entries are only appended or
    // cleared whole, so the indices stay valid.
    const int tab = tabs.entries.size();
    connect(retry, &QPushButton::clicked, this, [this, moduleIndex, tab]() {
        if (ToolsInterface* page = m_modules.at(moduleIndex).entries.at(tab).page)
            emit retryRequested(page);
    });
    tabs.entries.append(entry);
    // Another module's holder stays hidden and out of the tab widget until setCurrentModule shows
    // that module.
    if (moduleIndex == m_currentModule)
        ui->tabPages->addTab(entry.holder, iconPath.isEmpty() ? QIcon() : QIcon(iconPath), title);
    else
        entry.holder->hide();
    return tab;
}

void HostWindow::addPage(ToolsInterface* page, const QString& title, int moduleIndex)
{
    if (moduleIndex < 0 || moduleIndex >= m_modules.size())
        moduleIndex = m_modules.isEmpty() ? 0 : m_currentModule;
    setPage(moduleIndex, addSlot(title, page->iconPath(), moduleIndex), page);
}

int HostWindow::addPlaceholder(const QString& title, const QString& text, int moduleIndex)
{
    const int tab = addSlot(title, QString(), moduleIndex);
    // Repeats addSlot's fallback to find the slot just made.
    Slot& entry = m_modules[moduleIndex < 0 || moduleIndex >= m_modules.size() ? m_currentModule : moduleIndex]
                      .entries[tab];
    entry.placeholder = new QLabel(text);
    entry.placeholder->setObjectName(QStringLiteral("lblPageComing"));
    entry.placeholder->setAlignment(Qt::AlignCenter);
    // Position 1 puts the placeholder between the banner (0) and the stretch.
    static_cast<QVBoxLayout*>(entry.holder->layout())->insertWidget(1, entry.placeholder);
    return tab;
}

void HostWindow::setPlaceholderText(int moduleIndex, int tab, const QString& text)
{
    if (moduleIndex < 0 || moduleIndex >= m_modules.size() || tab < 0 || tab >= m_modules.at(moduleIndex).entries.size())
        return;
    if (QLabel* placeholder = m_modules.at(moduleIndex).entries.at(tab).placeholder)
        placeholder->setText(text);
}

void HostWindow::setPage(int moduleIndex, int tab, ToolsInterface* page)
{
    if (moduleIndex < 0 || moduleIndex >= m_modules.size() || tab < 0 || tab >= m_modules.at(moduleIndex).entries.size())
        return;
    Slot& entry = m_modules[moduleIndex].entries[tab];
    // The page takes the placeholder's place at position 1 of the holder.
    delete entry.placeholder;
    entry.placeholder = nullptr;
    entry.page = page;
    static_cast<QVBoxLayout*>(entry.holder->layout())->insertWidget(1, page);
    // The status panel row shows only while its module is the current one.
    ui->statusPanel->addSource(page->key(), sourceTitle(moduleIndex, entry.title));
    ui->statusPanel->setSourceShown(page->key(), moduleIndex == m_currentModule);
    // What the page published while it was built is taken from the page itself; the
    // panel follows the bus only once every page has its title.
    for (const PluginInterface::ExportRecord& e : page->exportedValues())
        ui->statusPanel->showExport(page->key(), page->motorNumber(), e.key, e.value);
    for (const ToolsInterface::MessageRecord& m : page->sentMessages())
        ui->statusPanel->showMessage(page->key(), m.toolsType, m.message, m.text);
    if (moduleIndex == m_currentModule) {
        const int index = ui->tabPages->indexOf(entry.holder);
        // The tab made by addSlot got the page's icon path at once; this sets it again from the
        // page.
        ui->tabPages->setTabIcon(index, QIcon(page->iconPath()));
    }
    // The first page set gives the window its icon.
    if (windowIcon().isNull())
        setWindowIcon(QIcon(page->iconPath()));
    // The page came for the tab already shown: it is shown now.
    if (moduleIndex == m_currentModule)
        followCurrentTab();
}

QString HostWindow::sourceTitle(int moduleIndex, const QString& tabTitle) const
{
    // With several modules on the line a row names its module too.
    return m_modules.size() > 1 ? tr("%1, %2").arg(m_modules.at(moduleIndex).label, tabTitle) : tabTitle;
}

void HostWindow::retitleSources(int moduleIndex)
{
    for (const Slot& entry : qAsConst(m_modules.at(moduleIndex).entries)) {
        if (entry.page)
            ui->statusPanel->setSourceTitle(entry.page->key(), sourceTitle(moduleIndex, entry.title));
    }
}

HostWindow::Slot* HostWindow::slotOf(const ToolsInterface* page) const
{
    // Searches every module; a null page never matches, even against placeholder slots whose page
    // is null.
    for (const ModuleTabs& tabs : m_modules) {
        for (const Slot& entry : tabs.entries) {
            if (page && entry.page == page)
                return const_cast<Slot*>(&entry);
        }
    }
    return nullptr;
}

void HostWindow::setPageBanner(ToolsInterface* page, const QString& text)
{
    Slot* entry = slotOf(page);
    if (!entry)
        return;
    entry->bannerText->setText(text);
    entry->banner->setVisible(!text.isEmpty());
    // A page's source counts as confirmed only while its banner is empty.
    ui->statusPanel->setSourceConfirmed(page->key(), text.isEmpty());
}

QString HostWindow::pageBanner(const ToolsInterface* page) const
{
    const Slot* entry = slotOf(page);
    // A hidden banner counts as no banner, whatever text it still holds.
    return entry && !entry->banner->isHidden() ? entry->bannerText->text() : QString();
}

QList<ToolsInterface*> HostWindow::pages() const
{
    QList<ToolsInterface*> list;
    if (m_modules.isEmpty())
        return list;
    // Only the current module's pages; allPages() covers every module.
    for (const Slot& entry : m_modules.at(m_currentModule).entries) {
        if (entry.page)
            list.append(entry.page);
    }
    return list;
}

QList<ToolsInterface*> HostWindow::allPages() const
{
    QList<ToolsInterface*> list;
    for (const ModuleTabs& tabs : m_modules) {
        for (const Slot& entry : tabs.entries) {
            if (entry.page)
                list.append(entry.page);
        }
    }
    return list;
}

int HostWindow::addModule(const QString& label)
{
    ModuleTabs tabs;
    tabs.label = label;
    m_modules.append(tabs);
    // The module list is made on the first addModule and goes to the left of the splitter.
    if (!m_moduleList) {
        m_moduleList = new QListWidget;
        m_moduleList->setObjectName(QStringLiteral("listModules"));
        ui->splitter->insertWidget(0, m_moduleList);
        ui->splitter->setStretchFactor(0, 0);
        connect(m_moduleList, &QListWidget::currentRowChanged, this, [this](int row) {
            // Picking a row only emits moduleSelected; the receiver must call setCurrentModule.
            // Rows the window sets itself are set with signals blocked.
            if (row >= 0 && row != m_currentModule)
                emit moduleSelected(row);
        });
    }
    m_moduleList->addItem(label);
    fitModuleList();
    for (QAction* action : qAsConst(m_moduleActions))
        action->setEnabled(true);
    // The list shows only with two or more modules.
    m_moduleList->setVisible(m_modules.size() > 1);
    // A second module found: the rows of the first one's pages name their module too.
    if (m_modules.size() == 2)
        retitleSources(0);
    // Row 0 equals m_currentModule, so selecting it emits no moduleSelected.
    if (m_modules.size() == 1)
        m_moduleList->setCurrentRow(0);
    return m_modules.size() - 1;
}

void HostWindow::setShownModuleState(const QString& label, int unstored)
{
    setWindowTitle(tr("Stepper settings – %1").arg(label));
    ui->statusPanel->setUnstored(unstored);
}

void HostWindow::setModuleLabel(int index, const QString& label)
{
    if (index < 0 || index >= m_modules.size())
        return;
    m_modules[index].label = label;
    if (m_moduleList && m_moduleList->item(index)) {
        m_moduleList->item(index)->setText(label);
        fitModuleList();
    }
}

void HostWindow::fitModuleList()
{
    // Wide enough for the longest label, so that "Cedar-2 at 5 (not answering)" is read
    // whole rather than as "Cedar-2".
    const int width = m_moduleList->sizeHintForColumn(0) + 2 * m_moduleList->frameWidth()
        + m_moduleList->verticalScrollBar()->sizeHint().width();
    m_moduleList->setMinimumWidth(width);
}

void HostWindow::setCurrentModule(int index)
{
    if (index < 0 || index >= m_modules.size())
        return;
    if (index == m_currentModule) {
        // The list may have moved on to a module that could not be shown.
        if (m_moduleList) {
            const QSignalBlocker blocker(m_moduleList);
            m_moduleList->setCurrentRow(index);
        }
        return;
    }
    // The old page is hidden first, while m_shown still belongs to the old module.
    hideShownPage();
    // What the bar said was said of the module shown until now.
    ui->statusbar->clearMessage();
    // Remembers the tab to come back to when this module is shown again.
    m_modules[m_currentModule].currentIndex = ui->tabPages->currentIndex();
    {
        // The tabs change hands in one go; only the page shown at the end is told.
        const QSignalBlocker blocker(ui->tabPages);
        while (ui->tabPages->count() > 0)
            ui->tabPages->removeTab(0);
        for (const Slot& entry : qAsConst(m_modules[m_currentModule].entries))
            entry.holder->hide();
        m_currentModule = index;
        const ModuleTabs& tabs = m_modules.at(index);
        for (const Slot& entry : tabs.entries)
            ui->tabPages->addTab(entry.holder, entry.page ? QIcon(entry.page->iconPath()) : QIcon(), entry.title);
        // The remembered tab is clamped to the new module's tabs, e.g. 5 with three tabs gives 2.
        ui->tabPages->setCurrentIndex(qBound(0, tabs.currentIndex, qMax(0, tabs.entries.size() - 1)));
    }
    if (m_moduleList) {
        const QSignalBlocker blocker(m_moduleList);
        m_moduleList->setCurrentRow(index);
    }
    // The status panel shows only the sources of the module now current.
    for (int module = 0; module < m_modules.size(); ++module) {
        for (const Slot& entry : qAsConst(m_modules.at(module).entries)) {
            if (entry.page)
                ui->statusPanel->setSourceShown(entry.page->key(), module == index);
        }
    }
    // The plot knows readings by axis and role; another module's axis 0 is not this one's.
    if (m_readings)
        m_readings->clear();
    followCurrentTab();
}

int HostWindow::currentIndex() const
{
    return ui->tabPages->currentIndex();
}

ToolsInterface* HostWindow::currentPage() const
{
    const int index = ui->tabPages->currentIndex();
    if (m_modules.isEmpty())
        return nullptr;
    const QList<Slot>& entries = m_modules.at(m_currentModule).entries;
    // Tabs of the current module are added in entries order, so the tab index is the entry index.
    return index >= 0 && index < entries.size() ? entries.at(index).page.data() : nullptr;
}

void HostWindow::setCurrentIndex(int index)
{
    if (index >= 0 && index < ui->tabPages->count())
        ui->tabPages->setCurrentIndex(index);
}

void HostWindow::activate()
{
    followBus();
    m_active = true;
    followCurrentTab();
}

void HostWindow::followCurrentTab()
{
    // currentTabChanged is emitted even while inactive; pages are told only once active.
    if (ui->tabPages->currentIndex() >= 0)
        emit currentTabChanged(m_currentModule, ui->tabPages->currentIndex());
    if (!m_active)
        return;
    ToolsInterface* page = currentPage();
    // The same page again is neither hidden nor shown again.
    if (page == m_shown)
        return;
    hideShownPage();
    m_shown = page;
    // The readings panel follows the new page, even when it is null.
    readingsPanel()->follow(page);
    if (page)
        page->showPlugin();
}

void HostWindow::hideShownPage()
{
    if (m_shown)
        m_shown->hidePlugin();
    m_shown = nullptr;
}

void HostWindow::closeEvent(QCloseEvent* event)
{
    // Only the user is asked; a run that closes the window (a signal, the end of a batch
    // run) does not wait for an answer.
    if ((event->spontaneous() || m_userClose) && !m_closeAllowed && m_closeCheck
        && !m_closeCheck([this]() {
               m_closeAllowed = true;
               close();
               m_closeAllowed = false;
           })) {
        event->ignore();
        return;
    }
    // A closing window hides its page and stops telling pages until activated again.
    hideShownPage();
    m_active = false;
    event->accept();
}

void HostWindow::removePages()
{
    // Inactive first: removing tabs fires currentChanged, and followCurrentTab must not show a
    // page about to be deleted.
    m_active = false;
    hideShownPage();
    while (ui->tabPages->count() > 0)
        ui->tabPages->removeTab(0);
    for (ModuleTabs& tabs : m_modules) {
        for (const Slot& entry : qAsConst(tabs.entries)) {
            // The page goes first, then the holder with its banner and any placeholder.
            delete entry.page.data();
            delete entry.holder;
        }
        tabs.entries.clear();
    }
}

void HostWindow::clearModules()
{
    // removePages leaves the window inactive; clearing modules keeps whatever activation it had.
    const bool active = m_active;
    removePages();
    m_active = active;
    m_modules.clear();
    m_currentModule = 0;
    if (m_moduleList) {
        const QSignalBlocker blocker(m_moduleList);
        m_moduleList->clear();
        m_moduleList->hide();
    }
    if (m_readings) {
        m_readings->clear();
        m_readings->setModuleName(QString());
    }
    ui->statusPanel->clearSources();
    m_connectionText.clear();
    m_moduleName.clear();
    m_linkState.clear();
    m_lost = false;
    m_connection->setFullText(tr("Not connected"));
    for (QAction* action : qAsConst(m_moduleActions))
        action->setEnabled(false);
    offerUndo(QString());
    m_reconnect->setVisible(false);
    // Hides both the progress text and its Cancel button.
    showScanProgress(QString());
    setWindowTitle(tr("Stepper settings"));
}

void HostWindow::showScanProgress(const QString& text)
{
    m_scanProgress->setText(text);
    m_scanProgress->setVisible(!text.isEmpty());
    m_cancelScan->setVisible(!text.isEmpty());
}

void HostWindow::restorePlace()
{
    const AppSettings settings;
    restoreGeometry(settings.value(QStringLiteral("Host/geometry")).toByteArray());
    ui->splitter->restoreState(settings.value(QStringLiteral("Host/splitter")).toByteArray());
}

void HostWindow::savePlace(AppSettings& settings) const
{
    settings.setValue(QStringLiteral("Host/geometry"), saveGeometry());
    settings.setValue(QStringLiteral("Host/splitter"), ui->splitter->saveState());
}

void HostWindow::showStatusLine(const QString& text)
{
    ui->statusbar->showMessage(text, statusLineMs);
}

void HostWindow::showStatusLineEnd(const QString& text)
{
    // Clears only if the bar still shows this text, so a newer message stays.
    if (ui->statusbar->currentMessage() == text)
        ui->statusbar->clearMessage();
}

void HostWindow::logEvent(const QString& text)
{
    // An empty source marks the line as the window's own, not a page's.
    ui->statusPanel->showStatus(QString(), text);
}

void HostWindow::showLinkState(const QString& text, bool lost)
{
    // What was said before the link changed (a scan's count, a job's progress) was
    // said of a line that is no longer as it was.
    if (!m_linkState.isEmpty() && (text != m_linkState || lost != m_lost))
        ui->statusbar->clearMessage();
    m_linkState = text;
    m_lost = lost;
    showLinkField();
    m_reconnect->setVisible(lost);
}

void HostWindow::showLinkField()
{
    // Said once, in the field that stays: a passing message beside it would repeat it.
    // A lost line is the line's state, whichever module is shown; else the shown
    // module's, on its line.
    if (m_linkState.isEmpty())
        m_connection->setFullText(m_connectionText);
    else if (m_lost || m_moduleName.isEmpty())
        m_connection->setFullText(tr("%1: %2").arg(m_connectionText, m_linkState));
    else {
        // The state must be read whole, so the line it is on is only in the tool tip.
        m_connection->setFullText(tr("%1: %2").arg(m_moduleName, m_linkState));
        // setFullText sets the tool tip to the shown text, so this wider tip must come after it.
        m_connection->setToolTip(tr("%1, on %2").arg(m_connection->fullText(), m_connectionText));
    }
}

QString HostWindow::linkStateText() const
{
    return m_linkState;
}

bool HostWindow::isDisconnected() const
{
    // Disconnected means the last showLinkState reported a lost line; clearModules hides the
    // button again.
    return !m_reconnect->isHidden();
}
