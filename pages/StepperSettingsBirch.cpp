#include "StepperSettingsBirch.h"

#include "AxisController.h"
#include "CurrentText.h"
#include "KAVIModuleInterface.h"
#include "ui_StepperSettingsBirch.h"

#include <QLoggingCategory>

namespace {

// The tool-plugin contract gives a page no channel for its own failures, so the few a
// page meets go to Qt's log, where a host or a user can switch them on and off.
// The host reports a write the module refused; these notes are for whoever follows the
// page's own steps, and are off unless the host or QT_LOGGING_RULES lets them through.
Q_LOGGING_CATEGORY(lcPages, "stepper.pages", QtWarningMsg)

// Tool message that carries a raw current to the tools listening for it.
const int currentMessage = 15;

// Bits of limitSwitchConfig behind the check boxes.
const int leftPolarityBit = 4;
const int rightPolarityBit = 8;
const int swapSwitchesBit = 16;
const int softStopBit = 32;

} // namespace

StepperSettingsBirch::StepperSettingsBirch(QString name, quint8 motor, KAVIModuleInterface* module, int variant)
    : GenericStepperSettings(name, motor, module, variant)
{
    ui = new Ui_StepperSettingsBirch;
    csFactor = 1.0;
    ui->setupUi(this);

    controller = this->module()->controller(motor);

    addWidgetParameter(ui->editSettingDelay, &controller->powerDownDelayBirch, DisplayDefault);
    addWidgetParameter(ui->editMicrostepResolution, &controller->microstepResolution, DisplayList);
    addWidgetParameter(ui->editLeftSwitchDisable, &controller->leftSwitchDisable, DisplayFlags);
    addWidgetParameter(ui->editRightSwitchDisable, &controller->rightSwitchDisable, DisplayFlags);

    csStep = currentStep(controller->currentScaleStep.exists(), controller->currentScaleStep.maximum());

    if (controller->runCurrent.exists()) {
        addWidgetParameter(ui->editRunCurrent, &controller->runCurrent, DisplayDefault);
        connect(&controller->runCurrent, &Model::AbstractParameter::valueChanged, this,
                &StepperSettingsBirch::handleRunCurrentValueChanged);
        csFactor = controller->runCurrent.formatFactor();
    }
    if (controller->standbyCurrent.exists()) {
        addWidgetParameter(ui->editStandbyCurrent, &controller->standbyCurrent, DisplayDefault);
        connect(&controller->standbyCurrent, &Model::AbstractParameter::valueChanged, this,
                &StepperSettingsBirch::handleStandbyCurrentValueChanged);
    }

    initWidgetParameters();
    updateCurrentValues();
}

StepperSettingsBirch::~StepperSettingsBirch()
{
    delete ui;
}

void StepperSettingsBirch::showPlugin()
{
    readUsedParameters();
}

float StepperSettingsBirch::peakCurrent(int value) const
{
    // A raw value stands for the bottom of the current-scale step it falls into.
    const int bottom = (value / csStep) * csStep;
    return static_cast<float>(bottom * csFactor);
}

void StepperSettingsBirch::handleRunCurrentValueChanged(int value)
{
    showCurrent(QStringLiteral("R: %1"), value, ui->dispRunCurrent, ui->dispRunRMS);
}

void StepperSettingsBirch::handleStandbyCurrentValueChanged(int value)
{
    showCurrent(QStringLiteral("S: %1"), value, ui->dispStandbyCurrent, ui->dispStandbyRMS);
}

void StepperSettingsBirch::showCurrent(const QString& message, int value, QLabel* peakLabel, QLabel* rmsLabel)
{
    // Listeners hear of the change before the labels show it.
    sendMessageToToolsPlugin(key(), toolsType(), currentMessage,
                             message.arg(qlonglong(value), 0, 10, QLatin1Char(' ')));
    const float peak = peakCurrent(value);
    peakLabel->setText(currentText(peak));
    rmsLabel->setText(currentText(peak / std::sqrt(2.0)));
}

void StepperSettingsBirch::writeLimitSwitchBit(QCheckBox* box, int mask, bool set)
{
    // A box whose change did not reach the module goes back to where it was, so that
    // it never shows a setting the module does not hold.
    const auto undo = [box, set]() { box->setChecked(!set); };
    // The other bits are written back as read, so they must come from a read that worked:
    // anything else would overwrite the module's settings with a guess.
    Model::KAVIParameter& config = controller->limitSwitchConfig;
    bool ok = false;
    const int current = static_cast<int>(config.value(&ok));
    if (!ok) {
        qCInfo(lcPages, "%s: limit switch setting not written: reading it failed", qUtf8Printable(key()));
        undo();
        return;
    }
    const int updated = set ? (current | mask) : (current & ~mask);
    config.setValue(qint64(updated));
    // The contract leaves setValue's outcome unsaid; a written value becomes the last
    // known one, a refused one does not.
    if (config.lastKnownValue() != updated) {
        qCInfo(lcPages, "%s: writing the limit switch setting failed", qUtf8Printable(key()));
        undo();
    }
}

void StepperSettingsBirch::on_checkLeftLimitSwitchPolarity_clicked(bool checked)
{
    writeLimitSwitchBit(ui->checkLeftLimitSwitchPolarity, leftPolarityBit, checked);
}

void StepperSettingsBirch::on_checkRightLimitSwitchPolarity_clicked(bool checked)
{
    writeLimitSwitchBit(ui->checkRightLimitSwitchPolarity, rightPolarityBit, checked);
}

void StepperSettingsBirch::on_checkSwapSwitches_clicked(bool checked)
{
    writeLimitSwitchBit(ui->checkSwapSwitches, swapSwitchesBit, checked);
}

void StepperSettingsBirch::on_checkSoftStop_clicked(bool checked)
{
    writeLimitSwitchBit(ui->checkSoftStop, softStopBit, checked);
}

void StepperSettingsBirch::updateCurrentValues()
{
    handleRunCurrentValueChanged(static_cast<int>(controller->runCurrent.lastKnownValue()));
    handleStandbyCurrentValueChanged(static_cast<int>(controller->standbyCurrent.lastKnownValue()));
}
