/*
 * Decides whether each watched page is enabled or disabled under a banner. watch records a page
 * and connects to the readable parameters of its axis. The line's stateChanged, setBusy and those
 * parameter signals all lead to check, which asks reason for a text and sets m_doubted, the
 * enabled flag and the banner from it. retry asks again for missing values and has the current
 * page read its own values again. m_pages holds QPointers, so pages that were destroyed are
 * skipped.
 */
#include "PageGuard.h"

#include "AxisController.h"
#include "HostWindow.h"
#include "KAVIModuleInterface.h"
#include "KAVIParameter.h"
#include "KnownValues.h"
#include "ModuleConnection.h"
#include "ModuleLine.h"
#include "ToolsInterface.h"

PageGuard::PageGuard(HostWindow* window, ModuleLine* line, QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_line(line)
{
    connect(line, &ModuleLine::stateChanged, this, [this](ModuleConnection* module) {
        // A null module stands for the whole line, so the pages of every module are checked.
        if (module) {
            checkModule(module);
            return;
        }
        for (int index = 0; index < m_line->count(); ++index)
            checkModule(m_line->module(index));
    });
    connect(window, &HostWindow::retryRequested, this, &PageGuard::retry);
}

ModuleConnection* PageGuard::moduleOf(const ToolsInterface* page) const
{
    // Matches by model pointer; null when the page's module is not on the line.
    for (int index = 0; index < m_line->count(); ++index) {
        if (m_line->module(index)->module() == page->module())
            return m_line->module(index);
    }
    return nullptr;
}

void PageGuard::watch(ToolsInterface* page)
{
    m_pages.append(page);
    // A value that goes missing is rare, and is looked into at once. A new value
    // matters only to a page already in doubt: the path of every update stays as it was
    // for a page whose values are all in.
    for (Model::KAVIParameter* p : page->module()->controller(page->motorNumber())->parameters()) {
        if (!p->isReadable())
            continue;
        // The page is the context, so these connections go when the page is destroyed.
        connect(p, &Model::BaseXMLParameter::valueForgotten, page, [this, page]() { check(page); });
        connect(p, &Model::AbstractParameter::valueChanged, page, [this, page]() {
            if (m_doubted.contains(page))
                check(page);
        });
    }
    // m_doubted holds raw pointers, so a destroyed page is taken out here.
    connect(page, &QObject::destroyed, this, [this, page]() { m_doubted.remove(page); });
    check(page);
}

void PageGuard::checkModule(ModuleConnection* module)
{
    for (const QPointer<ToolsInterface>& page : qAsConst(m_pages)) {
        if (page && page->module() == module->module())
            check(page);
    }
}

QString PageGuard::reason(const ToolsInterface* page) const
{
    ModuleConnection* module = moduleOf(page);
    if (!module)
        return QString();
    // The first reason that applies wins: link state, then a running configuration job, then
    // unknown values. An empty text means the page is fine.
    const LinkState state = m_line->state(module);
    if (!state.isAnswering())
        return state.text();
    if (m_busy.contains(module))
        return tr("Writing a configuration to the module…");
    const KnownValues known(page->module(), {const_cast<ToolsInterface*>(page)});
    if (known.unknown() == 1)
        return tr("1 value could not be read");
    if (known.unknown() > 1)
        return tr("%1 values could not be read").arg(known.unknown());
    return QString();
}

void PageGuard::check(ToolsInterface* page)
{
    const QString why = reason(page);
    const bool doubted = !why.isEmpty();
    if (doubted)
        m_doubted.insert(page);
    else
        m_doubted.remove(page);
    // The enabled flag and the banner are set only when they differ from what they are now.
    if (page->isEnabled() == doubted)
        page->setEnabled(!doubted);
    if (m_window->pageBanner(page) != why)
        m_window->setPageBanner(page, why);
}

void PageGuard::setBusy(ModuleConnection* module, bool busy)
{
    if (busy)
        m_busy.insert(module);
    else
        m_busy.remove(module);
    checkModule(module);
}

void PageGuard::retry(ToolsInterface* page)
{
    for (Model::KAVIParameter* p : page->module()->controller(page->motorNumber())->parameters()) {
        if (p->lacksValue())
            p->requestRead(CommandHandler::Urgency::Normal);
    }
    // A page that reads its own values reads them again.
    if (page == m_window->currentPage()) {
        page->hidePlugin();
        page->showPlugin();
    }
}
