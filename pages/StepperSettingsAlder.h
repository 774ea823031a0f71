#pragma once

#include "AppSettings.h"
#include "GenericStepperSettings.h"

class Ui_StepperSettingsAlder;

namespace Model {
class AxisController;
}

// Settings page of the Alder family: run, standby and boost current with their amperes,
// vsense, limit switches and microstep resolution. Egret and Robin modules also get a
// jumper button whose state scales the amperes and is remembered per page.
class StepperSettingsAlder : public GenericStepperSettings
{
    Q_OBJECT

public:
    StepperSettingsAlder(QString name, unsigned char motor, KAVIModuleInterface* module, int variant);
    ~StepperSettingsAlder() override;

    void showPlugin() override;

private slots:
    void handleRunCurrentValueChanged(int value);
    void handleStandbyCurrentValueChanged(int value);
    void handleBoostCurrentValueChanged(int value);
    void handleVSenseValueChanged();
    void on_cbJumperSettings_toggled(bool checked);

private:
    float csToI(int cs);
    void updateCurrentValues();

    Ui_StepperSettingsAlder* ui = nullptr;
    int csStep = 1;
    double csFactor = 1.0;
    AppSettings settings;
    Model::AxisController* controller = nullptr;
};
