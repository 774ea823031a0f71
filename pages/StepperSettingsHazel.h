#pragma once

#include "AppSettings.h"
#include "GenericStepperSettings.h"

class Ui_StepperSettingsHazel;

namespace Model {
class AxisController;
}

// Settings page of the Hazel family: run, standby and boost current with their amperes,
// vsense, limit-switch options and microstep resolution. Thrush, Plover and Tern modules
// carry current-range jumpers; the page scales the amperes by the user's jumper choice
// and remembers that choice per page.
class StepperSettingsHazel : public GenericStepperSettings
{
    Q_OBJECT

public:
    StepperSettingsHazel(QString name, unsigned char motor, KAVIModuleInterface* module, int variant);
    ~StepperSettingsHazel() override;

    void showPlugin() override;

private slots:
    void handleRunCurrentValueChanged(int value);
    void handleStandbyCurrentValueChanged(int value);
    void handleBoostCurrentValueChanged(int value);
    void handleVSenseValueChanged();
    void on_cbJumperSettings_toggled(bool checked);
    void on_cbJumperSettings_2_clicked(bool checked);

private:
    void initJumpers();
    float csToI(int value) const;
    void updateCurrentValues();

    Ui_StepperSettingsHazel* ui = nullptr;
    int csStep = 1;
    double csFactor = 1.0;
    AppSettings settings;
    double jumperFactor = 1.0;
    double jumperFactor2 = 1.0;
    Model::AxisController* controller = nullptr;
};
