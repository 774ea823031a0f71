#pragma once

#include "GenericStepperSettings.h"

class Ui_StepperSettingsCedar;

namespace Model {
class AxisController;
}

// Settings page of the Cedar family: run and standby current with their amperes,
// vsense, limit switches and microstep resolution.
class StepperSettingsCedar : public GenericStepperSettings
{
    Q_OBJECT

public:
    StepperSettingsCedar(QString name, unsigned char motor, KAVIModuleInterface* module, int variant);
    ~StepperSettingsCedar() override;

    void showPlugin() override;

private slots:
    void handleRunCurrentValueChanged(int value);
    void handleStandbyCurrentValueChanged(int value);
    void handleVSenseValueChanged();

private:
    float csToI(int value) const;
    void updateCurrentValues();

    Ui_StepperSettingsCedar* ui = nullptr;
    int csStep = 1;
    double csFactor = 1.0;
    Model::AxisController* controller = nullptr;
};
