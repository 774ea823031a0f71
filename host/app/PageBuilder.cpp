/*
 * Makes the tool's per-axis pages and puts them into the window. addModule checks that the tool
 * serves the module's variant and gives the module one placeholder tab per axis. buildAxis, called
 * once a tab is shown, asks for a read of every parameter of that axis that lacks a value, counts
 * the answers down in a shared counter and clones the root tool into a page when the count reaches
 * zero. m_modules and m_asked keep each module added once and each axis read once; buildAxis does
 * nothing for a module that addModule has not taken.
 */
#include "PageBuilder.h"

#include "AxisController.h"
#include "HostText.h"
#include "HostWindow.h"
#include "KAVIModuleInterface.h"
#include "KAVIParameter.h"
#include "ModuleConnection.h"
#include "ModuleLine.h"
#include "ToolsInterface.h"

#include <algorithm>
#include <memory>

namespace {

int slotKey(int moduleIndex, int axis)
{
    // One key per module and axis, for example module 2, axis 3 gives 515; keys stay distinct only
    // while an axis is below 256.
    return moduleIndex * 256 + axis;
}

} // namespace

PageBuilder::PageBuilder(ToolsInterface* root, HostWindow* window, ModuleLine* line, QObject* parent)
    : QObject(parent)
    , m_root(root)
    , m_window(window)
    , m_line(line)
{
}

bool PageBuilder::addModule(int moduleIndex, QString* error)
{
    if (m_modules.contains(moduleIndex))
        return true;
    KAVIModuleInterface* module = m_line->module(moduleIndex)->module();
    if (!m_root->isUsableForVariant(module->variant())) {
        // Sorted so the message lists the served variants in ascending order.
        QList<int> served = m_root->compatibleVariants();
        std::sort(served.begin(), served.end());
        QStringList numbers;
        for (const int v : qAsConst(served))
            numbers.append(QString::number(v));
        *error = tr("the %1 tool does not serve module %2: its variant is %3, the tool serves variants %4")
                     .arg(m_root->toolGroup(), module->name())
                     .arg(module->variant())
                     .arg(numbers.join(QStringLiteral(", ")));
        return false;
    }
    m_modules.insert(moduleIndex);
    for (int motor = 0; motor < module->axisCount(); ++motor)
        m_window->addPlaceholder(HostText::axisTitle(motor),
                                 tr("Reading the values of this axis from the module…"), moduleIndex);
    return true;
}

void PageBuilder::buildAxis(int moduleIndex, int axis)
{
    ModuleConnection* connection = m_line->module(moduleIndex);
    // Unknown module, module without tabs, axis out of range, or axis already asked for: nothing
    // to do.
    if (!connection || !m_modules.contains(moduleIndex) || axis < 0 || axis >= connection->module()->axisCount()
        || m_asked.contains(slotKey(moduleIndex, axis)))
        return;
    // Marked before any read is sent, so showing the tab again while reads run asks nothing twice.
    m_asked.insert(slotKey(moduleIndex, axis));
    KAVIModuleInterface* module = connection->module();
    const auto motor = static_cast<unsigned char>(axis);
    QList<Model::KAVIParameter*> wanted;
    for (Model::KAVIParameter* p : module->controller(motor)->parameters()) {
        if (p->lacksValue())
            wanted.append(p);
    }
    // A module simulated in the process answers before requestRead returns; the page is
    // then made at once.
    auto pending = std::make_shared<int>(wanted.size() + 1);
    const int total = wanted.size();
    const auto oneDone = [this, pending, total, moduleIndex, axis, module, motor]() {
        if (--*pending > 0) {
            m_window->setPlaceholderText(moduleIndex, axis,
                                         tr("Reading the values of this axis from the module: %1 of %2")
                                             .arg(total - *pending)
                                             .arg(total));
            return;
        }
        // When no page is made, the axis stays in m_asked, so showing its tab again does not ask
        // again.
        ToolsInterface* page = m_root->clone(m_root->toolGroup(), motor, module);
        if (!page) {
            emit failed(tr("the %1 tool made no page for axis %2").arg(m_root->toolGroup()).arg(axis));
            return;
        }
        // pageMade comes before setPage so listeners have the page before the window can show it.
        emit pageMade(page);
        m_window->setPage(moduleIndex, axis, page);
        emit pagePlaced(page);
    };
    for (Model::KAVIParameter* p : qAsConst(wanted))
        p->requestRead(CommandHandler::Urgency::Normal, [oneDone](bool) { oneDone(); });
    oneDone();
}
