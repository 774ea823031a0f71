/*
 * Counts the readable parameters the given pages use on a module, and how many still lack a value;
 * a parameter two pages use counts once for each.
 */
#include "KnownValues.h"

#include "AxisController.h"
#include "KAVIModuleInterface.h"
#include "KAVIParameter.h"
#include "ToolsInterface.h"
#include "XmlParameterWidget.h"

KnownValues::KnownValues(KAVIModuleInterface* module, const QList<ToolsInterface*>& pages)
{
    for (ToolsInterface* page : pages) {
        for (Model::KAVIParameter* p : usedBy(page, module)) {
            ++m_total;
            if (p->lacksValue())
                ++m_unknown;
        }
    }
}

QList<Model::KAVIParameter*> KnownValues::usedBy(ToolsInterface* page, KAVIModuleInterface* module)
{
    QList<Model::KAVIParameter*> used;
    // Null, unreadable and already listed parameters are skipped, so a parameter bound to two
    // widgets of one page is listed once.
    auto add = [&used](Model::KAVIParameter* p) {
        if (p && p->isReadable() && !used.contains(p))
            used.append(p);
    };
    for (XmlParameterWidget* w : page->findChildren<XmlParameterWidget*>()) {
        if (w->isBound())
            add(w->parameter());
    }
    for (XmlParameterInterface* traced : page->traces())
        add(dynamic_cast<Model::KAVIParameter*>(traced));
    // A page that asks the module itself shows what it asked for.
    Model::AxisController* controller = module->controller(page->motorNumber());
    for (Model::KAVIParameter* p : controller->parameters()) {
        // Only parameters the module has and that were read directly for this page's motor are
        // added.
        if (p->exists() && module->wasReadDirectly(page->motorNumber(), p->description().number))
            add(p);
    }
    return used;
}
