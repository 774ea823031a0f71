/*
 * Builds the Maple settings page on the module's axis controller. It binds the limit-switch,
 * microstep, power-down delay and chopper parameters, plus each current parameter that exists, and
 * hides the boost row when boost is absent. Current changes come through valueChanged. The
 * handlers turn each raw value into a step-top peak, show peak and RMS, and export the run and
 * hold RMS. setupConnections wires the live supply voltage, supply current and temperature
 * readings to their labels. showPlugin reads the bound parameters and registers traces for those
 * readings, and hidePlugin removes all traces again.
 */
#include "StepperSettingsMaple.h"

#include "AxisController.h"
#include "CurrentText.h"
#include "KAVIModuleInterface.h"
#include "SharedConstants.h"
#include "ui_StepperSettingsMaple.h"

#include <cstdlib>

namespace {

// A reading in tenths as "24.3" followed by its unit. The sign goes in front of the
// whole number, so -5 reads "-0.5" rather than "0.-5".
QString tenthsText(int tenths, const QString& unit)
{
    // Widening before llabs keeps the magnitude of the most negative int representable.
    const qlonglong value = tenths;
    const qlonglong magnitude = std::llabs(value);
    // The unit is appended to the format, so arg fills only %1 and %2. For example, 243 with "V"
    // gives "24.3V".
    const QString text = QStringLiteral("%1.%2") + unit;
    return (value < 0 ? QStringLiteral("-") : QString())
        + text.arg(magnitude / 10, 0, 10, QLatin1Char(' ')).arg(magnitude % 10, 0, 10, QLatin1Char(' '));
}

} // namespace

StepperSettingsMaple::StepperSettingsMaple(QString name, quint8 motor, KAVIModuleInterface* module, int variant)
    : GenericStepperSettings(name, motor, module, variant)
{
    ui = new Ui_StepperSettingsMaple;
    csFactor = 1.0;
    ui->setupUi(this);

    // The controller must be known before any binding below takes the address of one of its
    // parameters.
    controller = this->module()->controller(motor);

    addWidgetParameter(ui->editLeftSwitchDisable, &controller->leftSwitchDisable, DisplayFlags);
    addWidgetParameter(ui->editRightSwitchDisable, &controller->rightSwitchDisable, DisplayFlags);
    addWidgetParameter(ui->editMicrostepResolution, &controller->microstepResolution, DisplayList);
    addWidgetParameter(ui->editPowerDownDelay, &controller->powerDownDelay, DisplayDefault);
    addWidgetParameter(ui->editBlankTime, &controller->blankTime, DisplayDefault);
    addWidgetParameter(ui->editOffTime, &controller->offTime, DisplayDefault);
    addWidgetParameter(ui->editMode, &controller->chopperMode, DisplayDefault);
    addWidgetParameter(ui->editSlopeHighSide, &controller->slopeHighSide, DisplayDefault);
    addWidgetParameter(ui->editSlopeLowSide, &controller->slopeLowSide, DisplayDefault);
    addWidgetParameter(ui->editHysteresisDecrement, &controller->hysteresisDecrement, DisplayDefault);
    addWidgetParameter(ui->editHysteresisEnd, &controller->hysteresisEnd, DisplayDefault);
    addWidgetParameter(ui->editHysteresisStart, &controller->hysteresisStart, DisplayDefault);

    // csStep is fixed before the current handlers are connected, since peakCurrent reads it on
    // every call.
    csStep = currentStep(controller->currentScaleStep.exists(), controller->currentScaleStep.maximum());

    if (controller->runCurrent.exists()) {
        addWidgetParameter(ui->editRunCurrent, &controller->runCurrent, DisplayDefault);
        connect(&controller->runCurrent, &Model::AbstractParameter::valueChanged, this,
                &StepperSettingsMaple::handleRunCurrentValueChanged);
        // Standby and boost currents share this factor; without a run current it stays 1.0.
        csFactor = controller->runCurrent.formatFactor();
    }
    if (controller->standbyCurrent.exists()) {
        addWidgetParameter(ui->editStandbyCurrent, &controller->standbyCurrent, DisplayDefault);
        connect(&controller->standbyCurrent, &Model::AbstractParameter::valueChanged, this,
                &StepperSettingsMaple::handleStandbyCurrentValueChanged);
    }
    if (controller->boostCurrent.exists()) {
        addWidgetParameter(ui->editBoostCurrent, &controller->boostCurrent, DisplayDefault);
        connect(&controller->boostCurrent, &Model::AbstractParameter::valueChanged, this,
                &StepperSettingsMaple::handleBoostCurrentValueChanged);
    } else {
        // The row's "peak" and "RMS" captions stay, so the grid keeps its shape.
        ui->editBoostCurrent->hide();
        ui->lblBoostCurrent->hide();
        ui->dispBoostCurrent->hide();
        ui->dispBoostRMS->hide();
    }

    // The live readings are wired before initWidgetParameters runs.
    setupConnections();
    initWidgetParameters();
}

StepperSettingsMaple::~StepperSettingsMaple()
{
    delete ui;
}

void StepperSettingsMaple::setupConnections()
{
    // Each reading is connected only when its parameter exists; otherwise its label keeps the text
    // from the form.
    if (controller->clActualSupplyVoltage.exists())
        connect(&controller->clActualSupplyVoltage, &Model::AbstractParameter::valueChanged, this,
                &StepperSettingsMaple::handleCLActualSupplyVoltageValueChanged);
    if (controller->clActualSupplyCurrent.exists())
        connect(&controller->clActualSupplyCurrent, &Model::AbstractParameter::valueChanged, this,
                &StepperSettingsMaple::handleCLActualSupplyCurrentValueChanged);
    if (controller->clModuleTemperature.exists())
        connect(&controller->clModuleTemperature, &Model::AbstractParameter::valueChanged, this,
                &StepperSettingsMaple::handleCLModuleTemperatureChanged);
}

void StepperSettingsMaple::showPlugin()
{
    // Reading comes first; the traces are then registered on every show.
    readUsedParameters();
    // The live readings are only worth the bus traffic while someone can see them.
    addTrace(controller->clActualSupplyVoltage.xmlParameter());
    addTrace(controller->clActualSupplyCurrent.xmlParameter());
    addTrace(controller->clModuleTemperature.xmlParameter());
}

void StepperSettingsMaple::hidePlugin()
{
    // This removes every trace of the page, undoing all three additions made in showPlugin.
    removeAllTraces();
}

float StepperSettingsMaple::peakCurrent(int value) const
{
    // A raw value stands for the top of the current-scale step it falls into.
    const qint64 top = stepTopUnits(value, csStep);
    // For example, a step top of 16 with csFactor 0.1 gives a peak of 1.6.
    return static_cast<float>(top * csFactor);
}

void StepperSettingsMaple::handleRunCurrentValueChanged(int value)
{
    const float peak = peakCurrent(value);
    ui->dispRunCurrent->setText(currentText(peak));
    const float rms = rmsFromPeak(peak);
    ui->dispRunRMS->setText(currentText(rms));
    // Only run and standby currents are exported, as RMS.
    exportValue(&ExportTypes::IRun, QVariant(double(rms)));
}

void StepperSettingsMaple::handleStandbyCurrentValueChanged(int value)
{
    const float peak = peakCurrent(value);
    ui->dispStandbyCurrent->setText(currentText(peak));
    const float rms = rmsFromPeak(peak);
    ui->dispStandbyRMS->setText(currentText(rms));
    exportValue(&ExportTypes::IHold, QVariant(double(rms)));
}

void StepperSettingsMaple::handleBoostCurrentValueChanged(int value)
{
    // Boost 0 switches boosting off rather than meaning the first step.
    const float peak = value < 1 ? 0.0f : peakCurrent(value);
    ui->dispBoostCurrent->setText(currentText(peak));
    // Boost RMS is computed directly as peak / sqrt(2) and is not exported.
    ui->dispBoostRMS->setText(currentText(peak / std::sqrt(2.0)));
}

void StepperSettingsMaple::handleCLActualSupplyVoltageValueChanged(int value)
{
    ui->dispSupplyVoltage->setText(tenthsText(value, QStringLiteral("V")));
}

void StepperSettingsMaple::handleCLActualSupplyCurrentValueChanged(int value)
{
    // A supply current reading of 15 shows as "1.5A".
    ui->dispSupplyCurrent->setText(tenthsText(value, QStringLiteral("A")));
}

void StepperSettingsMaple::handleCLModuleTemperatureChanged(int value)
{
    // The temperature comes in whole degrees, so 25 shows as "25°C" and -7 as "-7°C".
    ui->dispTemperature->setText(QStringLiteral("%1\u00B0C").arg(qlonglong(value), 0, 10, QLatin1Char(' ')));
}

void StepperSettingsMaple::updateCurrentValues()
{
    // Refreshes all three current rows from the last known values, without waiting for a
    // valueChanged.
    handleRunCurrentValueChanged(static_cast<int>(controller->runCurrent.lastKnownValue()));
    handleStandbyCurrentValueChanged(static_cast<int>(controller->standbyCurrent.lastKnownValue()));
    handleBoostCurrentValueChanged(static_cast<int>(controller->boostCurrent.lastKnownValue()));
}
