#pragma once

#include "GenericStepperSettings.h"

class QCheckBox;
class QLabel;
class Ui_StepperSettingsBirch;

namespace Model {
class AxisController;
}

// Settings page of the Birch family: run and standby current with their amperes,
// limit switches (four of them bits of one parameter) and microstep resolution. It
// tells other tools of current changes by message instead of publishing amperes.
class StepperSettingsBirch : public GenericStepperSettings
{
    Q_OBJECT

public:
    StepperSettingsBirch(QString name, quint8 motor, KAVIModuleInterface* module, int variant);
    ~StepperSettingsBirch() override;

    void showPlugin() override;

private slots:
    void handleRunCurrentValueChanged(int value);
    void handleStandbyCurrentValueChanged(int value);
    void on_checkLeftLimitSwitchPolarity_clicked(bool checked);
    void on_checkRightLimitSwitchPolarity_clicked(bool checked);
    void on_checkSwapSwitches_clicked(bool checked);
    void on_checkSoftStop_clicked(bool checked);

private:
    void updateCurrentValues();
    float peakCurrent(int value) const;
    // Sends the raw value as a tool message, then shows its amperes.
    void showCurrent(const QString& message, int value, QLabel* peakLabel, QLabel* rmsLabel);
    void writeLimitSwitchBit(QCheckBox* box, int mask, bool set);

    Ui_StepperSettingsBirch* ui = nullptr;
    int csStep = 1;
    double csFactor = 1.0;
    Model::AxisController* controller = nullptr;
};
