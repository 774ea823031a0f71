/*
 * Holds a plugin page's identity and what it publishes. The constructor fixes the name, icon, axis
 * and module and builds the key once. addInfo and exportValue append to lists kept in call order.
 * Each exported value is also signalled and passed to ToolsBus under this page's key and axis.
 */
#include "PluginInterface.h"

#include "ToolsInterface.h"

#include "KAVIModuleInterface.h"
#include "ToolsBus.h"

PluginInterface::PluginInterface(const QString& name, const QString& iconPath, unsigned char motor,
                                 KAVIModuleInterface* module, QWidget* parent)
    : QWidget(parent)
    , m_motor(motor)
    , m_module(module)
    , m_name(name)
    , m_iconPath(iconPath)
    , m_key(makeKey())
{
}

PluginInterface::~PluginInterface() = default;

// Runs from the constructor's initialiser list. This works because m_motor, m_module and m_name
// are declared, and so initialised, before m_key. Module "X" at address 1, page "Page", axis 0
// gives "X/1/Page/0"; without a module the first two parts are "none" and 0.
QString PluginInterface::makeKey() const
{
    const QString moduleName = m_module ? m_module->name() : QStringLiteral("none");
    const int address = m_module ? m_module->address() : 0;
    return QStringLiteral("%1/%2/%3/%4").arg(moduleName).arg(address).arg(m_name).arg(m_motor);
}

QString PluginInterface::name() const
{
    return m_name;
}

QString PluginInterface::iconPath() const
{
    return m_iconPath;
}

QString PluginInterface::key()
{
    return m_key;
}

QString PluginInterface::key() const
{
    return m_key;
}

void PluginInterface::addInfo(QString key, QVariant value)
{
    // Entries are kept in call order; a repeated key is appended again, not replaced.
    m_info.append(qMakePair(key, value));
}

const QList<QPair<QString, QVariant>>& PluginInterface::infoItems() const
{
    return m_info;
}

const QVector<PluginInterface::ExportRecord>& PluginInterface::exportedValues() const
{
    return m_exports;
}

void PluginInterface::exportValue(const export_type_t* type, QVariant value)
{
    // Passed on as the page makes it: the host makes a page only once the values it
    // computes from were read, and marks the page itself where one went missing since.
    if (!type)
        return;
    // Recorded first, then signalled, then handed to the bus, so a slot reading exportedValues()
    // already finds it.
    m_exports.append({type->name, value});
    emit valueExported(type->name, value);
    ToolsBus::instance()->noteExport(key(), m_motor, type->name, value);
}
