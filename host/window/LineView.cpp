/*
 * Ties a ModuleLine to a HostWindow. The constructor forwards the window's module choice,
 * reconnect and cancel-scan requests to the line, and turns the line's signals into window
 * updates. Module labels, the shown module's state and the link field follow stateChanged through
 * showState. logState compares each module's link state with the value last logged in m_logged, so
 * a message is written only on a change. Writes the Journal records go to the status line, and
 * also to the Messages list when they were not taken. On a simulated line, neither the link field
 * nor link messages are touched.
 */
#include "LineView.h"

#include "HostWindow.h"
#include "Journal.h"
#include "KAVIModuleInterface.h"
#include "ModuleConnection.h"
#include "ModuleLine.h"
#include "StoredValues.h"
#include "ToolsInterface.h"
#include "WriteWatch.h"

LineView::LineView(HostWindow* window, ModuleLine* line, QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_line(line)
{
    connect(window, &HostWindow::moduleSelected, line, &ModuleLine::setCurrentIndex);
    connect(window, &HostWindow::reconnectRequested, line, &ModuleLine::reconnect);
    connect(window, &HostWindow::cancelScanRequested, line, &ModuleLine::cancelScan);
    // The module's state at this point becomes the baseline in m_logged, so logState does not
    // report again what the "connected" line already said.
    connect(line, &ModuleLine::moduleAdded, this, [this](int index) {
        ModuleConnection* module = m_line->module(index);
        m_window->addModule(m_line->label(module));
        m_logged.insert(module, m_line->state(module).value());
        m_window->logEvent(tr("%1: connected, firmware %2").arg(m_line->name(module), module->module()->nameInFirmware()));
    });
    // %n counts the modules found so far; the arguments are the connection, the address asked and
    // the total, as in "address 12 of 247, 1 found".
    connect(line, &ModuleLine::scanProgress, this, [this](int asked, int total) {
        m_window->showScanProgress(tr("Looking for modules on %1: address %2 of %3, %n found", nullptr,
                                      m_line->count())
                                       .arg(m_line->connectionText())
                                       .arg(asked)
                                       .arg(total));
    });
    connect(line, &ModuleLine::scanFinished, this, [this]() {
        m_window->showScanProgress(QString());
        m_window->showStatusLine(tr("%n module(s) found on %1", nullptr, m_line->count()).arg(m_line->connectionText()));
    });
    // Both slots hear every state change, in this order: the window's labels and link field first,
    // then the Messages list.
    connect(line, &ModuleLine::stateChanged, this, &LineView::showState);
    connect(line, &ModuleLine::stateChanged, this, &LineView::logState);
    connect(Journal::instance(), &Journal::recorded, this, &LineView::showWrite);
    // Only a module that is shown gets its page read; other modules' pages are read when they are
    // shown.
    connect(line, &ModuleLine::answeringAgain, this, [this](ModuleConnection* module) {
        if (module == m_line->current())
            readShownPage();
    });
    connect(line, &ModuleLine::reconnected, this, [this](bool ok, const QString& error) {
        if (!ok) {
            showState();
            m_window->showStatusLine(error);
            return;
        }
        // The module said what it is again, maybe with firmware of another version.
        showCurrent();
        readShownPage();
    });
    // The window's list may already mark the module the user picked, so it is set back to the
    // line's current index.
    connect(line, &ModuleLine::identifyFailed, this, [this](const QString& error) {
        // The list goes back to the module still shown.
        m_window->setCurrentModule(m_line->currentIndex());
        m_window->showStatusLine(error);
    });
}


void LineView::showCurrent()
{
    ModuleConnection* shown = m_line->current();
    if (!shown)
        return;
    KAVIModuleInterface* module = shown->module();
    m_window->setModule(m_line->name(shown), module->nameInFirmware(), shown->firmwareVersion(), module->variant(),
                        m_line->connectionText());
    m_window->setCurrentModule(m_line->currentIndex());
    showState();
}

// Every module's label is set again, not only the changed one's. On a simulated line the labels
// still follow, but the link field is left as it is.
void LineView::showState()
{
    for (int index = 0; index < m_line->count(); ++index)
        m_window->setModuleLabel(index, m_line->label(m_line->module(index)));
    if (ModuleConnection* shown = m_line->current())
        m_window->setShownModuleState(m_line->label(shown), shown->storedValues()->unstoredCount());
    if (m_line->isSimulated())
        return;
    const LinkState state = m_line->state(m_line->current());
    m_window->showLinkState(state.text(), state.isLost());
}

// A module not seen before counts as Connected in m_logged, so its first state other than that is
// logged.
void LineView::logState(ModuleConnection* changed)
{
    if (m_line->isSimulated())
        return;
    for (int index = 0; index < m_line->count(); ++index) {
        ModuleConnection* module = m_line->module(index);
        if (changed && module != changed)
            continue;
        const LinkState state = m_line->state(module);
        const LinkState::Value before = m_logged.value(module, LinkState::Connected);
        m_logged.insert(module, state.value());
        // Only the first lost module logs the line's loss; the others are skipped. Each lost
        // module's value is already stored, so when it answers, before differs and "answering
        // again" is logged. Example: three modules lost give one line; module A answering again
        // then gives "A: answering again".
        if (state.isLost()) {
            // One line for the line, not one for each module on it.
            if (!m_lineLost)
                m_window->logEvent(m_line->lostText(nullptr));
            m_lineLost = true;
            continue;
        }
        // A module that is not lost clears the flag, so a later loss is logged again.
        m_lineLost = false;
        if (state.value() == before)
            continue;
        if (state.isAnswering())
            m_window->logEvent(tr("%1: answering again").arg(m_line->name(module)));
        else
            m_window->logEvent(tr("%1: %2").arg(m_line->name(module), state.text()));
    }
}

// The entry is matched against each module's WriteWatch key. The first match is shown; an entry
// for no module on this line is dropped.
void LineView::showWrite(const JournalEntry& entry)
{
    for (int index = 0; index < m_line->count(); ++index) {
        ModuleConnection* module = m_line->module(index);
        if (!(WriteWatch::keyOf(module) == entry.key()))
            continue;
        const QString line = entry.shownLine(m_line->name(module));
        m_window->showStatusLine(line);
        if (entry.outcome() != JournalEntry::Outcome::Taken)
            m_window->logEvent(line);
        return;
    }
}

void LineView::readShownPage()
{
    // What the user looks at is read again; the other pages are read when shown.
    if (ToolsInterface* page = m_window->currentPage())
        page->showPlugin();
}
