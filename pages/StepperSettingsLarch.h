#pragma once

#include "GenericStepperSettings.h"

class QLabel;
class Ui_StepperSettingsLarch;

// Settings page of the Larch family. It binds nothing to the host's parameter model:
// it reads every value itself with one request per axis parameter when shown, and
// writes each edit at once as one axis parameter.
class StepperSettingsLarch : public GenericStepperSettings
{
    Q_OBJECT

public:
    StepperSettingsLarch(QString name, unsigned char motor, KAVIModuleInterface* module, int variant);
    ~StepperSettingsLarch() override;

    void showPlugin() override;

    void initAllValues();

private slots:
    void on_editRunCurrent_valueChanged(int arg1);
    void on_editStandbyCurrent_valueChanged(int arg1);
    void on_editBoostCurrent_valueChanged(int arg1);
    void on_editSettingDelay_valueChanged(int arg1);
    void on_checkLeftSwitchDisable_clicked(bool checked);
    void on_checkRightSwitchDisable_clicked(bool checked);
    void on_cbMicrostepResolution_currentIndexChanged(int index);
    void on_cbVsense_currentIndexChanged(int index);

private:
    static float vsenseFactor(int index);
    float peakCurrent(int value, float vsense) const;
    static void showCurrent(QLabel* peakLabel, QLabel* rmsLabel, float peak, double rms);

    Ui_StepperSettingsLarch* ui = nullptr;
    // Set from the start: nothing is written back until the first load has ended.
    bool loading = true;
    int csStep = 0;
    int csMax = 0;
    double csFactor = 1.0;
};
