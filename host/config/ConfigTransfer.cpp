/*
 * Answers questions about one module's parameters for configuration work without sending the
 * module any request. It finds parameters by axis and role, lists those that are readable and
 * writable, builds a default configuration from the descriptions, checks a file's family, type and
 * roles, and lists values outside their described ranges. The module pointer is dereferenced
 * directly, so the module must exist for every call.
 */
#include "ConfigTransfer.h"

#include "AxisController.h"
#include "KAVIModuleInterface.h"
#include "KAVIParameter.h"

ConfigTransfer::ConfigTransfer(KAVIModuleInterface* module)
    : m_module(module)
{
}

bool ConfigTransfer::isConfigurable(const Model::KAVIParameter* p)
{
    return p->isReadable() && p->description().isWritable();
}

Model::KAVIParameter* ConfigTransfer::parameter(int axis, const QString& role) const
{
    // The range test comes before the cast to unsigned char, so -1 gives null instead of wrapping
    // to axis 255.
    if (axis < 0 || axis >= m_module->axisCount())
        return nullptr;
    return m_module->controller(static_cast<unsigned char>(axis))->parameter(role);
}

QList<ConfigTransfer::Configurable> ConfigTransfer::configurable() const
{
    QList<Configurable> found;
    // Axis by axis in each controller's parameter order, which a read configuration and the
    // defaults then follow.
    for (int axis = 0; axis < m_module->axisCount(); ++axis) {
        for (Model::KAVIParameter* p : m_module->controller(static_cast<unsigned char>(axis))->parameters()) {
            if (isConfigurable(p))
                found.append({axis, p});
        }
    }
    return found;
}

ModuleConfig ConfigTransfer::defaults(int address) const
{
    ModuleConfig config = ModuleConfig::forModule(m_module->description(), address);
    for (const Configurable& c : configurable()) {
        const Parameter& d = c.parameter->description();
        // Each value takes the description's default, so applying the result writes the defaults
        // the way any file is written.
        config.values.append({c.axis, c.parameter->parameterRole(), d.number, d.defaultValue});
    }
    return config;
}

bool ConfigTransfer::check(const ModuleConfig& config, QString* error) const
{
    const ModuleDescription& d = m_module->description();
    // Checks go family, then type, then each value in turn; only the first fault found is
    // reported.
    if (config.family != d.family()) {
        *error = tr("the file is for a module of the %1 family, this module is %2 (%3)")
                     .arg(config.family, d.family(), d.name());
        return false;
    }
    if (config.moduleType != d.moduleType()) {
        *error = tr("the file is for module type %1 (%2), this module is type %3 (%4)")
                     .arg(config.moduleType)
                     .arg(config.moduleName)
                     .arg(d.moduleType())
                     .arg(d.name());
        return false;
    }
    for (const ModuleConfig::Value& v : config.values) {
        const QString name = QStringLiteral("%1.%2").arg(v.axis).arg(v.role);
        Model::KAVIParameter* p = parameter(v.axis, v.role);
        // An axis past the description's count is reported as a missing axis before its role is
        // looked at.
        if (v.axis >= d.axisCount()) {
            *error = tr("%1: module %2 has no axis %3").arg(name, d.name()).arg(v.axis);
            return false;
        }
        if (!p || !p->isAddressable()) {
            *error = tr("%1: module %2 has no such parameter").arg(name, d.name());
            return false;
        }
        if (!isConfigurable(p)) {
            *error = tr("%1: the parameter cannot be written").arg(name);
            return false;
        }
    }
    return true;
}

QString ConfigTransfer::rangeFault(int axis, const QString& role, qint64 value) const
{
    const Model::KAVIParameter* p = parameter(axis, role);
    // A missing parameter is no range fault here, since check() reports it. The bounds are
    // inclusive: with 0 to 255, 255 passes and 256 does not.
    if (!p || (value >= p->description().minimum && value <= p->description().maximum))
        return QString();
    return tr("%1.%2: %3 is outside %4 to %5")
        .arg(axis)
        .arg(role)
        .arg(value)
        .arg(p->description().minimum)
        .arg(p->description().maximum);
}

QStringList ConfigTransfer::outsideRange(const ModuleConfig& config) const
{
    QStringList faults;
    for (const ModuleConfig::Value& v : config.values) {
        const QString fault = rangeFault(v.axis, v.role, v.value);
        if (!fault.isEmpty())
            faults.append(fault);
    }
    return faults;
}

QStringList ConfigTransfer::outsideRange(const QList<Difference>& writes) const
{
    QStringList faults;
    // For an apply only the values to be written are tested, each by its file value.
    for (const Difference& d : writes) {
        const QString fault = rangeFault(d.axis, d.role, d.fileValue);
        if (!fault.isEmpty())
            faults.append(fault);
    }
    return faults;
}
