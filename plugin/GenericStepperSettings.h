#pragma once

#include "ToolsInterface.h"

#include <QtPlugin>

class KAVIModuleInterface;

// The plugin's root object, a factory of one settings page per axis, and the common
// base of those pages.
class GenericStepperSettings : public ToolsInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.qel.ToolsInterface/2.0" FILE "GenericStepperSettings.json")
    Q_INTERFACES(ToolsInterface)

public:
    GenericStepperSettings();
    GenericStepperSettings(QString name, unsigned char motor, KAVIModuleInterface* module, int variant);
    ~GenericStepperSettings() override;

    QString version() override;
    bool isUsableForVariant(int variant) override;
    ToolsInterface* clone(QString name, unsigned char motor, KAVIModuleInterface* module) override;

private:
    int variant = 0;
};
