#pragma once

#include <QList>

class KAVIModuleInterface;
class ToolsInterface;

namespace Model {
class KAVIParameter;
}

// Which values a page shows that the module really gave: the parameters it binds to
// editors, traces, or reads itself, and of those the ones whose value is known.
class KnownValues
{
public:
    KnownValues(KAVIModuleInterface* module, const QList<ToolsInterface*>& pages);

    int total() const { return m_total; }
    int unknown() const { return m_unknown; }

    static QList<Model::KAVIParameter*> usedBy(ToolsInterface* page, KAVIModuleInterface* module);

private:
    int m_total = 0;
    int m_unknown = 0;
};
