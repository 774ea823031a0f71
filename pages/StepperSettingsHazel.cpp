/*
 * Builds the Hazel settings page on the module's axis controller, binding the limit-switch,
 * soft-stop, delay and current parameters. It hides the microstep group or the vsense label when
 * those parameters are absent. initJumpers keeps or deletes the jumper buttons depending on the
 * firmware name. When a button is kept, it opens a settings group and restores the saved choice;
 * the destructor saves the first button's state and closes the group again. csToI divides by the
 * vsense constant and then multiplies by the factor of the checked jumper button. Any jumper or
 * vsense change recomputes the run, standby and boost rows.
 */
#include "StepperSettingsHazel.h"

#include "AxisController.h"
#include "CurrentText.h"
#include "KAVIModuleInterface.h"
#include "SharedConstants.h"
#include "ui_StepperSettingsHazel.h"

#include <cmath>

StepperSettingsHazel::StepperSettingsHazel(QString name, unsigned char motor, KAVIModuleInterface* module,
                                           int variant)
    : GenericStepperSettings(name, motor, module, variant)
{
    ui = new Ui_StepperSettingsHazel;
    csFactor = 1.0;
    controller = nullptr;
    ui->setupUi(this);

    // The controller must be known before any binding below takes the address of one of its
    // parameters.
    controller = this->module()->controller(motor);

    addWidgetParameter(ui->editLeftSwitchEnOrPolar, &controller->leftSwitchEnOrPolarity, DisplayList);
    addWidgetParameter(ui->editRightSwitchEnOrPolar, &controller->rightSwitchEnOrPolarity, DisplayList);
    addWidgetParameter(ui->editSoftStop, &controller->softStop, DisplayFlags);
    addWidgetParameter(ui->editSwapSwitches, &controller->swapLimitSwitches, DisplayFlags);
    addWidgetParameter(ui->editSettingDelay, &controller->powerDownDelay, DisplayDefault);

    csStep = currentStep(controller->currentScaleStep.exists(), controller->currentScaleStep.maximum());

    if (controller->runCurrent.exists()) {
        addWidgetParameter(ui->editRunCurrent, &controller->runCurrent, DisplayDefault);
        connect(&controller->runCurrent, &Model::AbstractParameter::valueChanged, this,
                &StepperSettingsHazel::handleRunCurrentValueChanged);
        // Standby and boost currents share this factor in csToI; without a run current it stays
        // 1.0.
        csFactor = controller->runCurrent.formatFactor();
    }
    if (controller->standbyCurrent.exists()) {
        addWidgetParameter(ui->editStandbyCurrent, &controller->standbyCurrent, DisplayDefault);
        connect(&controller->standbyCurrent, &Model::AbstractParameter::valueChanged, this,
                &StepperSettingsHazel::handleStandbyCurrentValueChanged);
    }
    if (controller->boostCurrent.exists()) {
        addWidgetParameter(ui->editBoostCurrent, &controller->boostCurrent, DisplayDefault);
        connect(&controller->boostCurrent, &Model::AbstractParameter::valueChanged, this,
                &StepperSettingsHazel::handleBoostCurrentValueChanged);
    }
    if (controller->microstepResolution.exists())
        addWidgetParameter(ui->editMicrostepResolution, &controller->microstepResolution, DisplayList);
    else
        ui->grpMicrosteps->hide();
    if (controller->vsense.exists()) {
        addWidgetParameter(ui->editVsense, &controller->vsense, DisplayList);
        connect(&controller->vsense, &Model::AbstractParameter::valueChanged, this,
                &StepperSettingsHazel::handleVSenseValueChanged);
    } else {
        ui->lblVsense->setVisible(false);
    }

    // This comes before initWidgetParameters. A restored checked state fires toggled, which
    // recomputes all three rows through csToI.
    initJumpers();
    initWidgetParameters();
}

StepperSettingsHazel::~StepperSettingsHazel()
{
    // Only the first button's state is kept; the second one is enabled by a click anew.
    if (ui && ui->cbJumperSettings) {
        // The button exists only when initJumpers opened the group, so beginGroup and endGroup
        // stay paired.
        settings.setValue(ui->cbJumperSettings->objectName(), ui->cbJumperSettings->isChecked());
        settings.endGroup();
    }
    delete ui;
}

void StepperSettingsHazel::showPlugin()
{
    readUsedParameters();
}

void StepperSettingsHazel::initJumpers()
{
    // Only these three firmware names keep the first jumper button and open a settings group.
    if (module()->nameInFirmware() == FirmwareNames::Thrush || module()->nameInFirmware() == FirmwareNames::Tern
        || module()->nameInFirmware() == FirmwareNames::Plover) {
        // The button draws its own jumper picture; the host must not resize it.
        ui->cbJumperSettings->setProperty(DynamicProperty::IgnoreAutoIconSize.constData(), true);
        // A "/" in the key would open nested groups; the group stays open until destruction.
        QString group = key();
        group.replace(QLatin1Char('/'), SpecialChar::separatorA);
        settings.beginGroup(QStringLiteral("Tools/") + group + QLatin1Char('/'));
        // This is set before the setChecked below, because a restored checked state fires toggled
        // and csToI uses the factor at once. Thrush gets 2.8; Tern and Plover get 3.09.
        jumperFactor = module()->nameInFirmware() == FirmwareNames::Thrush ? 2.8 : 3.09;
        // Nothing saved yet reads as false, meaning both jumpers are open.
        ui->cbJumperSettings->setChecked(settings.value(ui->cbJumperSettings->objectName(), false).toBool());
    } else {
        // The widgets go on the next event-loop pass. Clearing the pointers lets csToI and the
        // destructor tell that these buttons are absent.
        ui->cbJumperSettings->deleteLater();
        ui->cbJumperSettings = nullptr;
        ui->lblJumperSettings->deleteLater();
        ui->lblJumperSettings = nullptr;
    }

    // Tern is also one of the three names above, so its settings group is already open when this
    // value is read.
    if (module()->nameInFirmware() == FirmwareNames::Tern) {
        ui->cbJumperSettings_2->setProperty(DynamicProperty::IgnoreAutoIconSize.constData(), true);
        // Restored without a click, so it stays disabled until the first button is clicked.
        ui->cbJumperSettings_2->setChecked(settings.value(ui->cbJumperSettings_2->objectName(), false).toBool());
        jumperFactor2 = 5.18;
    } else {
        ui->cbJumperSettings_2->deleteLater();
        ui->cbJumperSettings_2 = nullptr;
    }
}

float StepperSettingsHazel::csToI(int value) const
{
    // Index k of the current scale stands for k + 1 steps, so raw 0 is one step.
    const qint64 raw = stepTopUnits(value, csStep);
    float peak = static_cast<float>(raw * csFactor);
    if (controller->vsense.lastKnownValue() == 1)
        peak = static_cast<float>(peak / 1.88);
    // Without a first button, or with it unchecked, the peak is returned without any jumper
    // scaling.
    if (!ui->cbJumperSettings || !ui->cbJumperSettings->isChecked())
        return peak;
    // The second pair counts only while the first button's click left it enabled; a
    // disabled page does not change that.
    if (ui->cbJumperSettings_2 && ui->cbJumperSettings_2->isEnabledTo(ui->grpCurrent)
        && ui->cbJumperSettings_2->isChecked())
        return static_cast<float>(peak * jumperFactor2);
    // Worked example on Tern: a peak of 1.0 shows 3.09 with only the first button checked, and
    // 5.18 when the enabled second button is checked too.
    return static_cast<float>(peak * jumperFactor);
}

void StepperSettingsHazel::handleRunCurrentValueChanged(int value)
{
    const float rms = showCurrentRow(ui->dispRunCurrent, ui->dispRunRMS, csToI(value));
    exportValue(&ExportTypes::IRun, QVariant(double(rms)));
}

void StepperSettingsHazel::handleStandbyCurrentValueChanged(int value)
{
    const float rms = showCurrentRow(ui->dispStandbyCurrent, ui->dispStandbyRMS, csToI(value));
    exportValue(&ExportTypes::IHold, QVariant(double(rms)));
}

void StepperSettingsHazel::handleBoostCurrentValueChanged(int value)
{
    // No boost is no current, not one step.
    const float peak = value > 0 ? csToI(value) : 0.0f;
    ui->dispBoostCurrent->setText(currentText(peak));
    // Boost RMS is taken directly as peak / sqrt(2), so 1.0 gives about 0.707; boost is not
    // exported.
    ui->dispBoostRMS->setText(currentText(peak / std::sqrt(2.0)));
}

void StepperSettingsHazel::handleVSenseValueChanged()
{
    updateCurrentValues();
}

void StepperSettingsHazel::on_cbJumperSettings_toggled(bool checked)
{
    // Handled on toggled, not clicked, so a state restored by setChecked also updates the text and
    // the rows.
    ui->cbJumperSettings->setText(checked ? QStringLiteral("Both closed") : QStringLiteral("Both open"));
    updateCurrentValues();
}

void StepperSettingsHazel::on_cbJumperSettings_2_clicked(bool checked)
{
    // A clicked signal comes only from the user, never from setChecked, so a restored state keeps
    // the text set in the form.
    ui->cbJumperSettings_2->setText(checked ? tr("Pin 3-4\nBoth closed") : tr("Pin 3-4\nBoth open"));
    updateCurrentValues();
}

void StepperSettingsHazel::updateCurrentValues()
{
    // Each row reads its parameter's last known value, so this also works before any valueChanged
    // has arrived.
    handleRunCurrentValueChanged(static_cast<int>(controller->runCurrent.lastKnownValue()));
    handleStandbyCurrentValueChanged(static_cast<int>(controller->standbyCurrent.lastKnownValue()));
    handleBoostCurrentValueChanged(static_cast<int>(controller->boostCurrent.lastKnownValue()));
}
