/*
 * Builds the Cedar settings page on the module's axis controller. The constructor binds each
 * widget to a controller parameter that exists, and hides the vsense label or the microstep group
 * when that parameter is absent. Run and standby current changes arrive through the parameter's
 * valueChanged signal. Each handler turns the raw value into peak amperes with csToI, fills its
 * row and exports the RMS as the run or hold current. A vsense change recomputes both rows,
 * because csToI divides by a constant only while vsense is 1.
 */
#include "StepperSettingsCedar.h"

#include "AxisController.h"
#include "CurrentText.h"
#include "KAVIModuleInterface.h"
#include "SharedConstants.h"
#include "ui_StepperSettingsCedar.h"

StepperSettingsCedar::StepperSettingsCedar(QString name, unsigned char motor, KAVIModuleInterface* module,
                                           int variant)
    : GenericStepperSettings(name, motor, module, variant)
{
    ui = new Ui_StepperSettingsCedar;
    csFactor = 1.0;
    controller = nullptr;
    ui->setupUi(this);

    // The controller must be known before any binding below, since each binding takes the address
    // of one of its parameters.
    controller = this->module()->controller(motor);

    addWidgetParameter(ui->editLeftSwitchDisable, &controller->leftSwitchDisable, DisplayFlags);
    addWidgetParameter(ui->editRightSwitchDisable, &controller->rightSwitchDisable, DisplayFlags);
    addWidgetParameter(ui->editSwapLimitSwitches, &controller->swapLimitSwitches, DisplayFlags);

    // csStep is fixed before the current handlers are connected, because csToI reads it on every
    // call.
    csStep = currentStep(controller->currentScaleStep.exists(), controller->currentScaleStep.maximum());

    if (controller->runCurrent.exists()) {
        addWidgetParameter(ui->editRunCurrent, &controller->runCurrent, DisplayDefault);
        connect(&controller->runCurrent, &Model::AbstractParameter::valueChanged, this,
                &StepperSettingsCedar::handleRunCurrentValueChanged);
        // Standby current shares this factor in csToI; without a run current it stays 1.0.
        csFactor = controller->runCurrent.formatFactor();
    }
    if (controller->standbyCurrent.exists()) {
        addWidgetParameter(ui->editStandbyCurrent, &controller->standbyCurrent, DisplayDefault);
        connect(&controller->standbyCurrent, &Model::AbstractParameter::valueChanged, this,
                &StepperSettingsCedar::handleStandbyCurrentValueChanged);
    }
    if (controller->vsense.exists()) {
        addWidgetParameter(ui->editVsense, &controller->vsense, DisplayList);
        connect(&controller->vsense, &Model::AbstractParameter::valueChanged, this,
                &StepperSettingsCedar::handleVSenseValueChanged);
    } else {
        ui->lblVsense->setVisible(false);
    }
    if (controller->microstepResolution.exists())
        addWidgetParameter(ui->editMicrostepResolution, &controller->microstepResolution, DisplayList);
    else
        ui->grpMicrosteps->hide();

    // This runs only after every binding above has been registered.
    initWidgetParameters();
    // Fills both ampere rows from the last known values, so the page shows amperes before any
    // valueChanged arrives.
    updateCurrentValues();
}

StepperSettingsCedar::~StepperSettingsCedar()
{
    delete ui;
}

void StepperSettingsCedar::showPlugin()
{
    readUsedParameters();
}

float StepperSettingsCedar::csToI(int value) const
{
    // Index k of the current scale stands for k + 1 steps, so raw 0 is one step.
    const qint64 raw = stepTopUnits(value, csStep);
    float peak = static_cast<float>(raw * csFactor);
    // With vsense at 1, a peak of 1.88 becomes 1.0; any other vsense value leaves the peak
    // unchanged.
    if (controller->vsense.lastKnownValue() == 1)
        peak = static_cast<float>(peak / 1.88);
    return peak;
}

void StepperSettingsCedar::handleRunCurrentValueChanged(int value)
{
    const float rms = showCurrentRow(ui->dispRunCurrent, ui->dispRunRMS, csToI(value));
    exportValue(&ExportTypes::IRun, QVariant(double(rms)));
}

void StepperSettingsCedar::handleStandbyCurrentValueChanged(int value)
{
    const float rms = showCurrentRow(ui->dispStandbyCurrent, ui->dispStandbyRMS, csToI(value));
    exportValue(&ExportTypes::IHold, QVariant(double(rms)));
}

void StepperSettingsCedar::handleVSenseValueChanged()
{
    // Both rows are recomputed because the divisor in csToI follows vsense.
    updateCurrentValues();
}

void StepperSettingsCedar::updateCurrentValues()
{
    handleRunCurrentValueChanged(static_cast<int>(controller->runCurrent.lastKnownValue()));
    handleStandbyCurrentValueChanged(static_cast<int>(controller->standbyCurrent.lastKnownValue()));
}
