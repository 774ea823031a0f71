/*
 * Builds the Larch settings page without binding to a parameter model. The constructor fills the
 * combo boxes and reads parameter descriptions to set tooltips, spin-box limits and the vsense
 * widget state. On every show, initAllValues fetches each axis parameter with one GetAxisParameter
 * request and puts the values into the widgets. Each edit slot writes its own axis parameter
 * unless the loading flag is set, so the widget signals fired during a load do not echo values
 * back. The current slots compute peak amperes from the step top, the run current's format factor
 * and the vsense factor, then show peak and RMS.
 */
#include "StepperSettingsLarch.h"

#include "Command.h"
#include "CommandHandler.h"
#include "CurrentText.h"
#include "KAVIModuleInterface.h"
#include "Parameter.h"
#include "SharedConstants.h"
#include "ui_StepperSettingsLarch.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Axis parameters this page reads and writes.
enum AxisParameter : unsigned char {
    // These numbers go out as the command type of each request and appear again in the tooltips.
    RunCurrent = 6,
    StandbyCurrent = 7,
    RightSwitchDisable = 12,
    LeftSwitchDisable = 13,
    MicrostepResolution = 140,
    Vsense = 179,
    BoostCurrent = 200,
    PowerDownDelay = 214,
};

// Sense voltage of the high range over that of the low range, to the bit as the
// firmware holds it.
float highRangeFactor()
{
    const std::uint32_t bits = 0x3F084211u;
    float factor = 0.0f;
    // memcpy reinterprets the bit pattern as a float without the aliasing problems of a pointer
    // cast.
    std::memcpy(&factor, &bits, sizeof factor);
    return factor;
}

} // namespace

StepperSettingsLarch::StepperSettingsLarch(QString name, unsigned char motor, KAVIModuleInterface* module,
                                           int variant)
    : GenericStepperSettings(name, motor, module, variant)
{
    ui = new Ui_StepperSettingsLarch;
    // setupUi connects the on_ slots by name, so filling the combo boxes below already calls them.
    ui->setupUi(this);

    // The first item becomes current; the slots stay quiet because nothing is loaded yet.
    ui->cbMicrostepResolution->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"),
                                         QStringLiteral("8"), QStringLiteral("16"), QStringLiteral("32"),
                                         QStringLiteral("64"), QStringLiteral("128"), QStringLiteral("256")});
    // The combo index, 0 to 8, is what gets written, not the microstep count.
    ui->cbMicrostepResolution->setToolTip(QStringLiteral("AP 140 (0..8)"));
    ui->cbVsense->addItem(QStringLiteral("low"));
    ui->cbVsense->addItem(QStringLiteral("high"));

    // Every parameter lookup on this page uses this axis name.
    const QString axis = axisName();
    const Parameter vsense = this->module()->getParameterByNumber(axis, Vsense);
    // When vsense is hidden its index stays 0, so vsenseFactor yields 1.0 and amperes use the low
    // range.
    if (!vsense.exists) {
        ui->cbVsense->setVisible(false);
        ui->lblVsense->setVisible(false);
    } else if (vsense.access.contains(QLatin1Char('w'))) {
        ui->cbVsense->setToolTip(QStringLiteral("AP 179 (0..1)"));
    } else {
        // A read-only vsense stays visible but disabled, so the shown range follows the module
        // while the user cannot change it.
        ui->cbVsense->setEnabled(false);
    }

    const Parameter stepping = this->module()->getParameter(axis, QStringLiteral("CurrentStepping"));
    // Until this line csStep is 0, which makes on_cbVsense_currentIndexChanged ignore the calls
    // fired by addItem above.
    csStep = currentStep(stepping.exists, stepping.maximum);

    const Parameter run = this->module()->getParameterByNumber(axis, RunCurrent);
    // csMax caps all three current spin boxes. For example, a maximum of 31 gives the tooltip "AP
    // 6 (0..31)".
    csMax = run.maximum;
    csFactor = run.formatFactor;

    ui->editBoostCurrent->setToolTip(QStringLiteral("AP 200 (0..%1)").arg(csMax));
    ui->editRunCurrent->setToolTip(QStringLiteral("AP 6 (0..%1)").arg(csMax));
    ui->editStandbyCurrent->setToolTip(QStringLiteral("AP 7 (0..%1)").arg(csMax));
    ui->editBoostCurrent->setMaximum(csMax);
    ui->editRunCurrent->setMaximum(csMax);
    ui->editStandbyCurrent->setMaximum(csMax);
}

StepperSettingsLarch::~StepperSettingsLarch()
{
    delete ui;
}

void StepperSettingsLarch::showPlugin()
{
    // Values are fetched anew from the module on every show.
    initAllValues();
}

void StepperSettingsLarch::initAllValues()
{
    Command request;
    Command reply;
    // While this is set, the setValue and setCurrentIndex calls below run the slots, which update
    // the displays but write nothing back.
    loading = true;

    request.setAddress(moduleAddress());
    request.setCommand(Command::GetAxisParameter);
    request.setMotorBank(motorNumber());
    // A read request carries value 0; only the type changes between reads.
    request.setValue(0);

    CommandHandler* const handler = commandHandler();
    // The lambda captures request and reply by reference, so each read reuses both and leaves its
    // answer in reply.
    auto read = [&](AxisParameter number) {
        request.setType(number);
        if (handler)
            handler->request(request, reply);
        else
            reply = Command(); // nothing to ask: no answer at all
        return reply.status();
    };

    // A failed read carries no value of its parameter (one reply serves every read, so
    // it may even hold the previous parameter's); its widget keeps what it shows.
    if (read(RunCurrent) == Command::StatusOk)
        ui->editRunCurrent->setValue(reply.value());
    if (read(StandbyCurrent) == Command::StatusOk)
        ui->editStandbyCurrent->setValue(reply.value());

    // A module without a boost current answers with an error: the row goes grey.
    if ((read(BoostCurrent) & 0xff) == Command::StatusOk) {
        ui->editBoostCurrent->setValue(reply.value());
        ui->editBoostCurrent->setEnabled(true);
        ui->lblBoostCurrent->setEnabled(true);
        ui->dispBoostCurrent->setEnabled(true);
        ui->dispBoostRMS->setEnabled(true);
    } else {
        ui->editBoostCurrent->setEnabled(false);
        ui->lblBoostCurrent->setEnabled(false);
        ui->dispBoostCurrent->setEnabled(false);
        ui->dispBoostRMS->setEnabled(false);
        // Clearing the tooltip stops the greyed row from advertising the 0..csMax range.
        ui->editBoostCurrent->setToolTip(QString());
    }

    if (read(PowerDownDelay) == Command::StatusOk)
        ui->editSettingDelay->setValue(reply.value());
    // setChecked does not emit clicked, so these two loads would never write back even without the
    // loading flag.
    if (read(RightSwitchDisable) == Command::StatusOk)
        ui->checkRightSwitchDisable->setChecked(reply.value() != 0);
    if (read(LeftSwitchDisable) == Command::StatusOk)
        ui->checkLeftSwitchDisable->setChecked(reply.value() != 0);
    if (read(MicrostepResolution) == Command::StatusOk)
        ui->cbMicrostepResolution->setCurrentIndex(reply.value());

    // Last, so the currents published above still use the range shown before the load.
    if (module()->getParameterByNumber(axisName(), Vsense).exists && read(Vsense) == Command::StatusOk)
        ui->cbVsense->setCurrentIndex(reply.value());

    // From here on, every edit is written to the module.
    loading = false;
}

float StepperSettingsLarch::vsenseFactor(int index)
{
    // Index 0, the low range, leaves the current unscaled; any other index uses the high-range
    // factor.
    return index == 0 ? 1.0f : highRangeFactor();
}

float StepperSettingsLarch::peakCurrent(int value, float vsense) const
{
    // A non-positive step yields 0 A instead of a computation with a step that is not yet known.
    if (csStep <= 0)
        return 0.0f;
    // Index k of the current scale stands for k + 1 steps, so raw 0 is one step.
    const qint64 raw = stepTopUnits(value, csStep);
    // For example, a step top of 16 with csFactor 0.1 gives 1.6 on the low range.
    return static_cast<float>(raw * csFactor * vsense);
}

void StepperSettingsLarch::showCurrent(QLabel* peakLabel, QLabel* rmsLabel, float peak, double rms)
{
    peakLabel->setText(currentText(peak));
    rmsLabel->setText(currentText(rms));
}

void StepperSettingsLarch::on_editRunCurrent_valueChanged(int arg1)
{
    // The factor is read from the combo box at call time, so values loaded before vsense use the
    // old range until the vsense slot recomputes.
    const float f = vsenseFactor(ui->cbVsense->currentIndex());
    // Only user edits are written; during a load the value has just come from the module.
    if (!loading)
        setAxisParameter(RunCurrent, arg1);
    const float peak = peakCurrent(arg1, f);
    const float rms = rmsFromPeak(peak);
    showCurrent(ui->dispRunCurrent, ui->dispRunRMS, peak, rms);
    // Run and standby currents are exported as RMS; boost is not exported.
    exportValue(&ExportTypes::IRun, QVariant(double(rms)));
}

void StepperSettingsLarch::on_editStandbyCurrent_valueChanged(int arg1)
{
    const float f = vsenseFactor(ui->cbVsense->currentIndex());
    if (!loading)
        setAxisParameter(StandbyCurrent, arg1);
    const float peak = peakCurrent(arg1, f);
    const float rms = rmsFromPeak(peak);
    showCurrent(ui->dispStandbyCurrent, ui->dispStandbyRMS, peak, rms);
    exportValue(&ExportTypes::IHold, QVariant(double(rms)));
}

void StepperSettingsLarch::on_editBoostCurrent_valueChanged(int arg1)
{
    const float f = vsenseFactor(ui->cbVsense->currentIndex());
    if (!loading)
        setAxisParameter(BoostCurrent, arg1);
    // A boost of 0 means no boost at all, not one step.
    const float peak = arg1 >= 1 ? peakCurrent(arg1, f) : 0.0f;
    showCurrent(ui->dispBoostCurrent, ui->dispBoostRMS, peak, rmsFromPeak(peak));
}

void StepperSettingsLarch::on_editSettingDelay_valueChanged(int arg1)
{
    if (!loading)
        setAxisParameter(PowerDownDelay, arg1);
}

void StepperSettingsLarch::on_checkLeftSwitchDisable_clicked(bool checked)
{
    if (!loading)
        setAxisParameter(LeftSwitchDisable, checked ? 1 : 0);
}

void StepperSettingsLarch::on_checkRightSwitchDisable_clicked(bool checked)
{
    if (!loading)
        setAxisParameter(RightSwitchDisable, checked ? 1 : 0);
}

void StepperSettingsLarch::on_cbMicrostepResolution_currentIndexChanged(int index)
{
    // The module takes the index, not the number of microsteps.
    if (!loading)
        setAxisParameter(MicrostepResolution, index);
}

void StepperSettingsLarch::on_cbVsense_currentIndexChanged(int index)
{
    // Before the constructor knows the current step there is nothing to show.
    if (csStep == 0)
        return;
    // The write happens before recomputing, and only outside a load.
    if (!loading)
        setAxisParameter(Vsense, index);
    const float f = vsenseFactor(index);
    // All three rows are recomputed from the spin boxes' present values under the new factor.
    const double sqrt2 = std::sqrt(2.0);

    const float run = peakCurrent(ui->editRunCurrent->value(), f);
    showCurrent(ui->dispRunCurrent, ui->dispRunRMS, run, run / sqrt2);
    const float standby = peakCurrent(ui->editStandbyCurrent->value(), f);
    showCurrent(ui->dispStandbyCurrent, ui->dispStandbyRMS, standby, standby / sqrt2);
    const int boostValue = ui->editBoostCurrent->value();
    // A boost of 0 shows zero amperes, as in on_editBoostCurrent_valueChanged.
    const float boost = boostValue >= 1 ? peakCurrent(boostValue, f) : 0.0f;
    showCurrent(ui->dispBoostCurrent, ui->dispBoostRMS, boost, boost / sqrt2);
}
