/*
 * Root plugin object that records which stepper family the host asks for and then makes one
 * settings page per axis of that family. isUsableForVariant has to run before clone, because it
 * stores the variant that clone switches on. An unsupported variant resets that stored value to 0,
 * so clone then falls back to a plain GenericStepperSettings page. The default constructor also
 * lists the six family variants the plugin declares itself compatible with.
 */
#include "GenericStepperSettings.h"

#include "SharedConstants.h"
#include "StepperSettingsAlder.h"
#include "StepperSettingsBirch.h"
#include "StepperSettingsCedar.h"
#include "StepperSettingsHazel.h"
#include "StepperSettingsLarch.h"
#include "StepperSettingsMaple.h"

namespace {
const QString settingsGroup = QStringLiteral("Settings");
}

// The instance the plugin loader creates: it is named "undefined" and has variant 0 and no module
// until isUsableForVariant names a family.
GenericStepperSettings::GenericStepperSettings()
    : ToolsInterface(QStringLiteral("undefined"), settingsGroup, ToolsType::GenericStepperSettings, 0, nullptr,
                     HostPaths::toolIcon, nullptr)
{
    m_compatibleVariants = QList<int>();
    m_compatibleVariants << PluginVariant::StepperAlderSettings << PluginVariant::StepperBirchSettings
                         << PluginVariant::StepperCedarSettings << PluginVariant::StepperHazelSettings
                         << PluginVariant::StepperMapleSettings << PluginVariant::StepperLarchSettings;
}

// The constructor each page made by clone passes through, handing its axis number, module and
// variant on to ToolsInterface.
GenericStepperSettings::GenericStepperSettings(QString name, unsigned char motor, KAVIModuleInterface* module,
                                               int variant)
    : ToolsInterface(name, settingsGroup, ToolsType::GenericStepperSettings, variant, motor, module, HostPaths::toolIcon,
                     nullptr)
{
}

GenericStepperSettings::~GenericStepperSettings() = default;

// Hosts compare this text as it stands, blank before the third semicolon included: it names
// the interface generation the plugin was written for, not this project's release, so it is
// one literal that a release never touches.
QString GenericStepperSettings::version()
{
    return QStringLiteral(
        "4.6.0 - tools_generic_stepper_settings;Plugin-Interface.4.6.0.tools_generic_stepper_settings;Plugin ;Plugin.Interface.");
}

bool GenericStepperSettings::isUsableForVariant(int variant)
{
    // Stored before the switch so that clone sees it, and set back to 0 on refusal, so a refused
    // call after an accepted one leaves no stale family behind.
    this->variant = variant;
    QString toolName;
    switch (variant) {
    case PluginVariant::StepperHazelSettings: toolName = QStringLiteral("StepperHazel"); break;
    case PluginVariant::StepperAlderSettings: toolName = QStringLiteral("StepperAlder"); break;
    case PluginVariant::StepperBirchSettings: toolName = QStringLiteral("StepperBirch"); break;
    case PluginVariant::StepperCedarSettings: toolName = QStringLiteral("StepperCedar"); break;
    case PluginVariant::StepperLarchSettings: toolName = QStringLiteral("StepperLarch"); break;
    case PluginVariant::StepperMapleSettings: toolName = QStringLiteral("StepperMaple"); break;
    default:
        this->variant = 0;
        return false;
    }
    setToolsName(toolName);
    // Every accepted variant adds the same UpToDate entry with the value 9.
    addInfo(PluginDevInfo::UpToDate, QVariant(9));
    return true;
}

// When isUsableForVariant was never called or refused the last variant, the default branch runs
// with variant 0 and yields a generic page.
ToolsInterface* GenericStepperSettings::clone(QString name, unsigned char motor, KAVIModuleInterface* module)
{
    // The host owns what we hand out; we keep no reference.
    switch (variant) {
    case PluginVariant::StepperAlderSettings:
        return new StepperSettingsAlder(name, motor, module, variant);
    case PluginVariant::StepperBirchSettings:
        return new StepperSettingsBirch(name, motor, module, variant);
    case PluginVariant::StepperCedarSettings:
        return new StepperSettingsCedar(name, motor, module, variant);
    case PluginVariant::StepperHazelSettings:
        return new StepperSettingsHazel(name, motor, module, variant);
    case PluginVariant::StepperLarchSettings:
        return new StepperSettingsLarch(name, motor, module, variant);
    case PluginVariant::StepperMapleSettings:
        return new StepperSettingsMaple(name, motor, module, variant);
    default:
        return new GenericStepperSettings(name, motor, module, variant);
    }
}
