/*
 * Walks the axis's parameter members through one table of member pointers, so lookup by role or
 * number, listing, role names and attaching all see the members in the same fixed order. attach
 * hands each parameter the module and this controller's motor, then installs a copy of the
 * matching description entry with the axis name set for that motor. roleNames builds its list only
 * once, from a throwaway controller.
 */
#include "AxisController.h"

#include "ModuleDescription.h"

namespace Model {

namespace {
using Member = KAVIParameter AxisController::*;

// The members in their documented order; roleNames() follows it.
const Member members[] = {
    &AxisController::runCurrent,
    &AxisController::standbyCurrent,
    &AxisController::boostCurrent,
    &AxisController::currentScaleStep,
    &AxisController::powerDownDelay,
    &AxisController::powerDownDelayBirch,
    &AxisController::vsense,
    &AxisController::microstepResolution,
    &AxisController::interpolation,
    &AxisController::leftSwitchDisable,
    &AxisController::rightSwitchDisable,
    &AxisController::swapLimitSwitches,
    &AxisController::softStop,
    &AxisController::leftSwitchEnOrPolarity,
    &AxisController::rightSwitchEnOrPolarity,
    &AxisController::limitSwitchConfig,
    &AxisController::clActualSupplyVoltage,
    &AxisController::clActualSupplyCurrent,
    &AxisController::clModuleTemperature,
    &AxisController::blankTime,
    &AxisController::chopperMode,
    &AxisController::slopeHighSide,
    &AxisController::slopeLowSide,
    &AxisController::hysteresisStart,
    &AxisController::hysteresisEnd,
    &AxisController::hysteresisDecrement,
    &AxisController::offTime,
};
} // namespace

AxisController::AxisController(unsigned char motor, QObject* parent)
    : QObject(parent)
    , m_motor(motor)
{
}

AxisController::~AxisController() = default;

unsigned char AxisController::motor() const
{
    return m_motor;
}

QStringList AxisController::roleNames()
{
    // A function-local static built by an immediately called lambda, so the list is made once;
    // motor 0 serves because the roles are constant strings fixed when the members are
    // constructed.
    static const QStringList names = [] {
        QStringList list;
        AxisController probe(0);
        for (Member m : members)
            list.append((probe.*m).parameterRole());
        return list;
    }();
    return names;
}

void AxisController::attach(KAVIModuleInterface* module, const ModuleDescription& description)
{
    for (KAVIParameter* p : parameters()) {
        p->attach(module, m_motor);
        // A parameter whose role the description lacks gets no description here and keeps the one
        // it already had.
        if (const Parameter* d = description.parameterByRole(p->parameterRole())) {
            // Copied so that the per-motor axis name does not alter the description's shared
            // entry.
            Parameter own = *d;
            own.axisName = description.axisName(m_motor);
            p->setDescription(own);
        }
    }
}

KAVIParameter* AxisController::parameter(const QString& role)
{
    for (Member m : members) {
        // Linear search in table order; the first match wins, and an unknown role gives null.
        if ((this->*m).parameterRole() == role)
            return &(this->*m);
    }
    return nullptr;
}

KAVIParameter* AxisController::parameterByNumber(int number)
{
    // A negative number never matches anything, so it is turned away before the loop.
    if (number < 0)
        return nullptr;
    for (Member m : members) {
        KAVIParameter& p = this->*m;
        // Parameters the module lacks are skipped, so the number left in their default description
        // can never match.
        if (p.exists() && p.description().number == number)
            return &p;
    }
    return nullptr;
}

QList<KAVIParameter*> AxisController::parameters()
{
    QList<KAVIParameter*> list;
    // The list follows the table's order, which attach relies on as well.
    for (Member m : members)
        list.append(&(this->*m));
    return list;
}

} // namespace Model
