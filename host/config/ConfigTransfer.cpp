#include "ConfigTransfer.h"

#include "AxisController.h"
#include "Command.h"
#include "KAVIModuleInterface.h"
#include "KAVIParameter.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace {

// Runs the event loop until count reaches zero; answers come through it.
void waitUntilZero(const int& count)
{
    while (count > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace

ConfigTransfer::ConfigTransfer(KAVIModuleInterface* module, int address, QObject* parent)
    : QObject(parent)
    , m_module(module)
    , m_address(address)
{
}

bool ConfigTransfer::isConfigurable(const Model::KAVIParameter* p)
{
    return p->isAddressable() && p->description().isReadable() && p->description().isWritable();
}

Model::KAVIParameter* ConfigTransfer::parameter(int axis, const QString& role) const
{
    if (axis < 0 || axis >= m_module->axisCount())
        return nullptr;
    return m_module->controller(static_cast<unsigned char>(axis))->parameter(role);
}

void ConfigTransfer::readAll(const QList<Model::KAVIParameter*>& parameters)
{
    int pending = parameters.size();
    for (Model::KAVIParameter* p : parameters)
        p->requestRead(CommandHandler::Urgency::Normal, [&pending](bool) { --pending; });
    waitUntilZero(pending);
}

bool ConfigTransfer::read(ModuleConfig* config, QString* error)
{
    QList<Model::KAVIParameter*> wanted;
    QList<int> axes;
    for (int axis = 0; axis < m_module->axisCount(); ++axis) {
        for (Model::KAVIParameter* p : m_module->controller(static_cast<unsigned char>(axis))->parameters()) {
            if (isConfigurable(p)) {
                wanted.append(p);
                axes.append(axis);
            }
        }
    }
    readAll(wanted);
    ModuleConfig c = ModuleConfig::forModule(m_module->description(), m_address);
    QStringList unread;
    for (int i = 0; i < wanted.size(); ++i) {
        Model::KAVIParameter* p = wanted.at(i);
        if (!p->isValueKnown()) {
            unread.append(QStringLiteral("%1.%2").arg(axes.at(i)).arg(p->parameterRole()));
            continue;
        }
        c.values.append({axes.at(i), p->parameterRole(), p->description().number, p->lastKnownValue()});
    }
    if (!unread.isEmpty()) {
        *error = tr("%1 of %2 values could not be read from %3 (%4)")
                     .arg(unread.size())
                     .arg(wanted.size())
                     .arg(m_module->name(), unread.join(QStringLiteral(", ")));
        return false;
    }
    c.saved = QDateTime::currentDateTime();
    *config = c;
    return true;
}

bool ConfigTransfer::check(const ModuleConfig& config, QString* error) const
{
    const ModuleDescription& d = m_module->description();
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
        if (v.value < p->description().minimum || v.value > p->description().maximum) {
            *error = tr("%1: %2 is outside %3 to %4")
                         .arg(name)
                         .arg(v.value)
                         .arg(p->description().minimum)
                         .arg(p->description().maximum);
            return false;
        }
    }
    return true;
}

QList<ConfigTransfer::Difference> ConfigTransfer::compare(const ModuleConfig& config, int* unread)
{
    QList<Model::KAVIParameter*> parameters;
    for (const ModuleConfig::Value& v : config.values)
        parameters.append(parameter(v.axis, v.role));
    readAll(parameters);
    QList<Difference> differences;
    *unread = 0;
    for (int i = 0; i < config.values.size(); ++i) {
        const ModuleConfig::Value& v = config.values.at(i);
        Model::KAVIParameter* p = parameters.at(i);
        Difference d;
        d.axis = v.axis;
        d.role = v.role;
        d.unit = p->description().unit;
        d.fileValue = v.value;
        d.moduleKnown = p->isValueKnown();
        d.moduleValue = p->lastKnownValue();
        d.status = p->lastStatus();
        if (!d.moduleKnown)
            ++*unread;
        if (!d.moduleKnown || d.moduleValue != d.fileValue)
            differences.append(d);
    }
    return differences;
}

QList<ConfigTransfer::Failure> ConfigTransfer::apply(const QList<Difference>& differences, const Progress& progress)
{
    QList<Failure> failures;
    int done = 0;
    for (const Difference& d : differences) {
        Model::KAVIParameter* p = parameter(d.axis, d.role);
        // One value at a time, each read back before the next: what is reported as
        // taken is what the module then said it holds.
        int pending = 2;
        int writeStatus = Command::StatusOk;
        p->requestWrite(d.fileValue, [&pending, &writeStatus, p](bool ok) {
            if (!ok)
                writeStatus = p->lastStatus();
            --pending;
        });
        p->requestRead(CommandHandler::Urgency::Normal, [&pending](bool) { --pending; });
        waitUntilZero(pending);
        const bool held = p->isValueKnown();
        if (!held || p->lastKnownValue() != d.fileValue) {
            Failure f;
            f.axis = d.axis;
            f.role = d.role;
            f.wanted = d.fileValue;
            f.heldKnown = held;
            f.held = p->lastKnownValue();
            f.status = writeStatus != Command::StatusOk ? writeStatus : p->lastStatus();
            failures.append(f);
        }
        if (progress)
            progress(++done, differences.size());
    }
    return failures;
}
