/*
 * Binds the axis controller's parameters to this page's widgets and shows each raw current-scale
 * value as peak and RMS amperes. The constructor registers only the parameters the module has and
 * hides the widgets of those it lacks. The valueChanged signals of run, standby and boost current
 * reach handlers that convert through csToI and fill the labels; run and standby are also
 * exported. csToI picks its formula by firmware name, and for Egret and Robin also by vsense and
 * the jumper check box, so a change to either redraws every row through updateCurrentValues. The
 * jumper state lives in a settings group that the constructor opens and the destructor saves into
 * and closes.
 */
#include "StepperSettingsAlder.h"

#include "AxisController.h"
#include "CurrentText.h"
#include "KAVIModuleInterface.h"
#include "SharedConstants.h"
#include "ui_StepperSettingsAlder.h"

#include <cmath>

namespace {
// Read and written inside the page's own "Tools/" group, so each page remembers its own jumper
// state.
const QString jumperKey = QStringLiteral("cbJumperSettings");
}

StepperSettingsAlder::StepperSettingsAlder(QString name, unsigned char motor, KAVIModuleInterface* module,
                                           int variant)
    : GenericStepperSettings(name, motor, module, variant)
{
    // csFactor starts at 1 and is replaced by the run current's format factor when that parameter
    // exists; all three rows use that one factor.
    ui = new Ui_StepperSettingsAlder;
    csFactor = 1.0;
    ui->setupUi(this);

    controller = this->module()->controller(motor);

    addWidgetParameter(ui->editLeftSwitchDisable, &controller->leftSwitchDisable, DisplayFlags);
    addWidgetParameter(ui->editRightSwitchDisable, &controller->rightSwitchDisable, DisplayFlags);
    addWidgetParameter(ui->editInterpolation, &controller->interpolation, DisplayFlags);
    addWidgetParameter(ui->editSettingDelay, &controller->powerDownDelay, DisplayDefault);

    // With no step parameter, or one whose maximum is 0 or negative, the step is 1, which makes
    // stepTopUnits(cs, 1) simply cs + 1.
    csStep = currentStep(controller->currentScaleStep.exists(), controller->currentScaleStep.maximum());

    if (controller->runCurrent.exists()) {
        addWidgetParameter(ui->editRunCurrent, &controller->runCurrent, DisplayDefault);
        connect(&controller->runCurrent, &Model::AbstractParameter::valueChanged, this,
                &StepperSettingsAlder::handleRunCurrentValueChanged);
        csFactor = controller->runCurrent.formatFactor();
    } else {
        // Without a run current there is no factor, so csFactor stays 1.0 and the amperes stay
        // enabled.
        ui->grpCurrent->hide();
    }
    if (controller->standbyCurrent.exists()) {
        addWidgetParameter(ui->editStandbyCurrent, &controller->standbyCurrent, DisplayDefault);
        connect(&controller->standbyCurrent, &Model::AbstractParameter::valueChanged, this,
                &StepperSettingsAlder::handleStandbyCurrentValueChanged);
    }
    if (controller->boostCurrent.exists()) {
        addWidgetParameter(ui->editBoostCurrent, &controller->boostCurrent, DisplayDefault);
        connect(&controller->boostCurrent, &Model::AbstractParameter::valueChanged, this,
                &StepperSettingsAlder::handleBoostCurrentValueChanged);
    } else {
        ui->editBoostCurrent->hide();
        ui->lblBoostCurrent->hide();
        ui->dispBoostCurrent->hide();
        ui->dispBoostRMS->hide();
    }
    if (controller->microstepResolution.exists())
        addWidgetParameter(ui->editMicrostepResolution, &controller->microstepResolution, DisplayList);
    else
        ui->grpMicrosteps->hide();
    if (controller->vsense.exists()) {
        addWidgetParameter(ui->editVsense, &controller->vsense, DisplayList);
        connect(&controller->vsense, &Model::AbstractParameter::valueChanged, this,
                &StepperSettingsAlder::handleVSenseValueChanged);
    } else {
        ui->lblVsense->hide();
    }

    // Comes after every addWidgetParameter call, so it sees the whole set of widgets.
    initWidgetParameters();

    // Without a factor there are no amperes to show.
    if (csFactor == 0.0) {
        // A factor of 0 makes every csToI result 0, so the ampere labels are disabled instead of
        // showing zeros.
        const QList<QWidget*> amperes{ui->lblPeak,          ui->lblRMS,         ui->dispBoostCurrent,
                                      ui->dispBoostRMS,     ui->dispRunCurrent, ui->dispRunRMS,
                                      ui->dispStandbyCurrent, ui->dispStandbyRMS};
        for (QWidget* w : amperes)
            w->setEnabled(false);
    }

    const QString firmware = this->module()->nameInFirmware();
    if (firmware == FirmwareNames::Egret || firmware == FirmwareNames::Robin) {
        // The button draws its own jumper picture; the host must not resize or recolour it.
        ui->cbJumperSettings->setProperty(DynamicProperty::IgnoreAutoIconSize.constData(), true);
        ui->cbJumperSettings->setProperty(DynamicProperty::IgnoreAutoIconColor.constData(), true);
        // A "/" in the key would open nested groups; the group stays open until destruction.
        QString group = key();
        // Example: a key "a/b" becomes one group name with separatorA in place of the slash, not a
        // group "a" holding "b".
        group.replace(QLatin1Char('/'), SpecialChar::separatorA);
        settings.beginGroup(QStringLiteral("Tools/") + group + QLatin1Char('/'));
        // Defaults to open jumpers when nothing has been stored yet.
        ui->cbJumperSettings->setChecked(settings.value(jumperKey, false).toBool());
    } else {
        // The null pointer marks the button as absent; csToI and the destructor test it before
        // touching the button.
        ui->cbJumperSettings->deleteLater();
        ui->cbJumperSettings = nullptr;
        ui->lblJumperSettings->deleteLater();
        ui->lblJumperSettings = nullptr;
    }

    // Fills all three rows once from the last known values, so the labels are not blank before the
    // first valueChanged.
    updateCurrentValues();
}

StepperSettingsAlder::~StepperSettingsAlder()
{
    // Only Egret and Robin pages opened the group, and only they keep the button, so the save and
    // the endGroup happen for exactly those pages.
    if (ui && ui->cbJumperSettings) {
        settings.setValue(jumperKey, ui->cbJumperSettings->isChecked());
        settings.endGroup();
    }
    delete ui;
}

void StepperSettingsAlder::showPlugin()
{
    readUsedParameters();
}

float StepperSettingsAlder::csToI(int cs)
{
    const QString firmware = module()->nameInFirmware();
    // These firmwares scale linearly with no quantising. Example: cs 20 with factor 0.05 gives
    // 1.0.
    if (firmware == FirmwareNames::Wren || firmware == FirmwareNames::Lark || firmware == FirmwareNames::Finch
        || firmware == FirmwareNames::Heron || firmware == FirmwareNames::Crane)
        return static_cast<float>(cs * csFactor);

    const bool egret = firmware == FirmwareNames::Egret;
    if ((egret || firmware == FirmwareNames::Robin) && ui->cbJumperSettings) {
        // The driver's 32 current-scale steps over the sense resistor the jumpers select.
        const bool closed = ui->cbJumperSettings->isChecked();
        // The resistance is chosen by the firmware and by the jumper state.
        const float resistance = egret ? (closed ? 203.11926f : 820.0f) : (closed ? 73.333336f : 220.0f);
        // Example: cs 100 gives floor(12.5) + 1 = 13 steps, and 13 * 0.03125 = 0.40625 of full
        // scale. With vsense 1 that is about 67.03 before the division by the resistance.
        const double steps = std::floor(cs * 0.125) + 1;
        const double fraction = steps * 0.03125;
        const double voltage = fraction * (controller->vsense.lastKnownValue() == 1 ? 165.0 : 310.0);
        return static_cast<float>(voltage / resistance * 255.0 * csFactor);
    }

    // Index k of the current scale stands for k + 1 steps, so raw 0 is one step.
    const qint64 units = stepTopUnits(cs, csStep);
    // Only a vsense of exactly 1 uses the units unscaled; any other last known value, including
    // one never read, takes the larger multiplier.
    if (controller->vsense.lastKnownValue() == 1)
        return static_cast<float>(units * csFactor);
    return static_cast<float>(units * csFactor * 1.878787878787879);
}

void StepperSettingsAlder::handleRunCurrentValueChanged(int value)
{
    // The RMS, not the peak, is what goes out as IRun.
    const float rms = showCurrentRow(ui->dispRunCurrent, ui->dispRunRMS, csToI(value));
    exportValue(&ExportTypes::IRun, QVariant(double(rms)));
}

void StepperSettingsAlder::handleStandbyCurrentValueChanged(int value)
{
    const float rms = showCurrentRow(ui->dispStandbyCurrent, ui->dispStandbyRMS, csToI(value));
    exportValue(&ExportTypes::IHold, QVariant(double(rms)));
}

void StepperSettingsAlder::handleBoostCurrentValueChanged(int value)
{
    // Boost computes its RMS in double right here and exports nothing, unlike run and standby.
    const float peak = csToI(value);
    ui->dispBoostCurrent->setText(currentText(peak));
    ui->dispBoostRMS->setText(currentText(peak / std::sqrt(2.0)));
}

void StepperSettingsAlder::handleVSenseValueChanged()
{
    // vsense enters csToI on both the jumper path and the step path, so every row has to be
    // recomputed.
    updateCurrentValues();
}

void StepperSettingsAlder::on_cbJumperSettings_toggled(bool checked)
{
    // The text names the jumper state; the amperes are then recomputed because csToI reads this
    // button.
    ui->cbJumperSettings->setText(checked ? tr("Both closed") : tr("Both open"));
    updateCurrentValues();
}

void StepperSettingsAlder::updateCurrentValues()
{
    // Works from the last known values without reading the module again; rows whose widgets are
    // hidden are filled all the same.
    handleRunCurrentValueChanged(static_cast<int>(controller->runCurrent.lastKnownValue()));
    handleStandbyCurrentValueChanged(static_cast<int>(controller->standbyCurrent.lastKnownValue()));
    handleBoostCurrentValueChanged(static_cast<int>(controller->boostCurrent.lastKnownValue()));
}
