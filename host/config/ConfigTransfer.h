#pragma once

#include "ModuleConfig.h"
#include "Parameter.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

class KAVIModuleInterface;

namespace Model {
class KAVIParameter;
}

// What moving a module's settings between the module and a configuration file rests
// on: which parameters a configuration holds, whether a file fits the module, and what
// a comparison or a write found. The moving itself waits for the module's answers and
// is done by jobs (ConfigReadJob, ConfigCompareJob, ConfigApplyJob); whatever they
// report as the module's is what the module answered.
class ConfigTransfer
{
    Q_DECLARE_TR_FUNCTIONS(ConfigTransfer)
public:
    struct Difference
    {
        int axis = 0;
        QString role;
        qint64 fileValue = 0;
        bool moduleKnown = false;
        qint64 moduleValue = 0;
        int status = 0; // why the module's value is not known
        Parameter description; // how its values read; empty for a role the module lacks
    };
    // A value that did not take: what was wanted, what the module holds, if known.
    struct Failure
    {
        int axis = 0;
        QString role;
        qint64 wanted = 0;
        bool heldKnown = false;
        qint64 held = 0;
        int status = 0;
        Parameter description;
    };
    // A parameter a configuration holds, with the axis it belongs to.
    struct Configurable
    {
        int axis = 0;
        Model::KAVIParameter* parameter = nullptr;
    };

    // The module is the one the file is checked against; its address is the module's own.
    explicit ConfigTransfer(KAVIModuleInterface* module);

    // The whole file against this module, before anything is read or written: the
    // format was checked on loading; here the family, the module type, and every role
    // (it exists on this module and may be written). A value outside the description's
    // range is no fault of the file: the module itself may hold it (see outsideRange).
    bool check(const ModuleConfig& config, QString* error) const;
    // The values outside the description's range, one text each, e.g.
    // "1.standbyCurrent: 300 is outside 0 to 255": of a configuration read from the module,
    // or of the values an apply would write, which must all fit before any is written.
    QStringList outsideRange(const ModuleConfig& config) const;
    QStringList outsideRange(const QList<Difference>& writes) const;

    // The description's defaults as a configuration of this module at address: one value
    // for every parameter a configuration holds, so that File ▸ Restore defaults and
    // --apply-defaults compare and write them as any file is.
    ModuleConfig defaults(int address) const;

    // Every parameter of every axis the user may write and read, axis by axis.
    QList<Configurable> configurable() const;
    // The parameter of an axis by role; null for an axis the module does not have.
    Model::KAVIParameter* parameter(int axis, const QString& role) const;

    // The parameters a configuration holds: those the user may write and read.
    static bool isConfigurable(const Model::KAVIParameter* p);

private:
    QString rangeFault(int axis, const QString& role, qint64 value) const;

    KAVIModuleInterface* m_module;
};
