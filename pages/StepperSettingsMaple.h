#pragma once

#include "GenericStepperSettings.h"

class Ui_StepperSettingsMaple;

namespace Model {
class AxisController;
}

// Settings page of the Maple family: currents with their amperes, limit switches and
// live supply readings on one tab, standby and boost current, power-down delay and
// microsteps on another, the chopper settings on a third.
class StepperSettingsMaple : public GenericStepperSettings
{
    Q_OBJECT

public:
    StepperSettingsMaple(QString name, quint8 motor, KAVIModuleInterface* module, int variant);
    ~StepperSettingsMaple() override;

    void showPlugin() override;
    void hidePlugin() override;

private slots:
    void handleRunCurrentValueChanged(int value);
    void handleStandbyCurrentValueChanged(int value);
    void handleBoostCurrentValueChanged(int value);
    void handleCLActualSupplyVoltageValueChanged(int value);
    void handleCLActualSupplyCurrentValueChanged(int value);
    void handleCLModuleTemperatureChanged(int value);

private:
    void setupConnections();
    void updateCurrentValues();
    float peakCurrent(int value) const;

    Ui_StepperSettingsMaple* ui = nullptr;
    int csStep = 1;
    double csFactor = 1.0;
    Model::AxisController* controller = nullptr;
};
