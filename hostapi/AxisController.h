/*
 * Declares one motor axis's parameters as named public members, each built with a constant role
 * string and this controller as its QObject parent. Callers reach them by name, by role, by number
 * or as a list. The .cpp keeps a member-pointer table that must name every member here, since
 * parameter(), parameters(), roleNames() and attach() all go through it. A controller serves one
 * motor index, fixed at construction and passed to each parameter on attach.
 */
#pragma once

#include "HostApiExport.h"
#include "KAVIParameter.h"

#include <QObject>
#include <QStringList>

// Forward declarations are enough because these types appear here only as pointers and references.
class KAVIModuleInterface;
class ModuleDescription;

namespace Model {

// The parameters of one motor axis. Every member exists on every controller; whether
// the module has it is told by exists(), as the module's description says.
class HOSTAPI_EXPORT AxisController : public QObject
{
    Q_OBJECT
public:
    // The motor index is stored as given; nothing here checks it against the module's axis count.
    AxisController(unsigned char motor, QObject* parent = nullptr);
    ~AxisController() override;

    // Static: every controller has the same roles, in table order.
    static QStringList roleNames();

    void attach(KAVIModuleInterface* module, const ModuleDescription& description);

    unsigned char motor() const;
    // Returns a pointer to a member, valid as long as this controller lives; null if no member has
    // the role.
    KAVIParameter* parameter(const QString& role);
    // Finds only a parameter that exists and whose description carries this number; null
    // otherwise.
    KAVIParameter* parameterByNumber(int number);
    QList<KAVIParameter*> parameters();

    // Each role string equals its member's name. A member added here but left out of the .cpp
    // table is missed by lookup, listing and attach.
    KAVIParameter runCurrent{QStringLiteral("runCurrent"), this};
    KAVIParameter standbyCurrent{QStringLiteral("standbyCurrent"), this};
    KAVIParameter boostCurrent{QStringLiteral("boostCurrent"), this};
    KAVIParameter currentScaleStep{QStringLiteral("currentScaleStep"), this};
    KAVIParameter powerDownDelay{QStringLiteral("powerDownDelay"), this};
    KAVIParameter powerDownDelayBirch{QStringLiteral("powerDownDelayBirch"), this};
    KAVIParameter vsense{QStringLiteral("vsense"), this};
    KAVIParameter microstepResolution{QStringLiteral("microstepResolution"), this};
    KAVIParameter interpolation{QStringLiteral("interpolation"), this};
    KAVIParameter leftSwitchDisable{QStringLiteral("leftSwitchDisable"), this};
    KAVIParameter rightSwitchDisable{QStringLiteral("rightSwitchDisable"), this};
    KAVIParameter swapLimitSwitches{QStringLiteral("swapLimitSwitches"), this};
    KAVIParameter softStop{QStringLiteral("softStop"), this};
    KAVIParameter leftSwitchEnOrPolarity{QStringLiteral("leftSwitchEnOrPolarity"), this};
    KAVIParameter rightSwitchEnOrPolarity{QStringLiteral("rightSwitchEnOrPolarity"), this};
    KAVIParameter limitSwitchConfig{QStringLiteral("limitSwitchConfig"), this};
    KAVIParameter clActualSupplyVoltage{QStringLiteral("clActualSupplyVoltage"), this};
    KAVIParameter clActualSupplyCurrent{QStringLiteral("clActualSupplyCurrent"), this};
    KAVIParameter clModuleTemperature{QStringLiteral("clModuleTemperature"), this};
    KAVIParameter blankTime{QStringLiteral("blankTime"), this};
    KAVIParameter chopperMode{QStringLiteral("chopperMode"), this};
    KAVIParameter slopeHighSide{QStringLiteral("slopeHighSide"), this};
    KAVIParameter slopeLowSide{QStringLiteral("slopeLowSide"), this};
    KAVIParameter hysteresisStart{QStringLiteral("hysteresisStart"), this};
    KAVIParameter hysteresisEnd{QStringLiteral("hysteresisEnd"), this};
    KAVIParameter hysteresisDecrement{QStringLiteral("hysteresisDecrement"), this};
    KAVIParameter offTime{QStringLiteral("offTime"), this};

private:
    // Set once in the constructor; nothing changes it afterwards.
    unsigned char m_motor;
};

} // namespace Model
