#pragma once

#include "HostApiExport.h"
#include "Parameter.h"

#include <QHash>
#include <QSet>
#include <QList>
#include <QString>
#include <QStringList>

// How a simulated module makes a live reading move: a sine around a centre.
struct LiveReading
{
    double centre = 0.0;
    double amplitude = 0.0;
    int periodMs = 10000;
};

// A module type as its description file (JSON) tells it: identity, axes and the
// description of every axis parameter. Loading checks the whole file, so a module
// is either fully described or refused with a message naming the file and the fault.
class HOSTAPI_EXPORT ModuleDescription
{
public:
    // A list parameter is one the user picks from in a combo box; the longest in the
    // shipped descriptions has 9 entries, and past a thousand or so a list is no longer
    // something to pick from. Bound editors build no more entries than this.
    static constexpr int MaxListEntries = 1024;

    static ModuleDescription load(const QString& filePath, QString* error);
    static ModuleDescription fromJson(const QByteArray& json, const QString& origin, QString* error);

    // Every description file in a folder, sorted by file name.
    static QStringList descriptionFiles(const QString& folder);

    bool isValid() const { return m_valid; }
    QString name() const { return m_name; }
    QString family() const { return m_family; }
    QString firmwareName() const { return m_firmware; }
    int variant() const { return m_variant; }
    int moduleType() const { return m_moduleType; }
    int firmwareVersion() const { return m_firmwareVersion; }
    // A description made only to exercise the pages' rules in tests ("testOnly": true):
    // no module in the field is built like it, so only a program run from its build tree
    // offers it; it still loads by name.
    bool isTestOnly() const { return m_testOnly; }
    int axisCount() const { return m_axisCount; }
    QString filePath() const { return m_filePath; }
    QString axisName(int motor) const;

    // The descriptions of one axis, in file order; every axis has the same set.
    const QList<Parameter>& parameters() const { return m_parameters; }
    const Parameter* parameterByNumber(int number) const;
    const Parameter* parameterByName(const QString& name) const;
    const Parameter* parameterByRole(const QString& role) const;
    const QHash<int, LiveReading>& liveReadings() const { return m_live; }
    // Whether the module keeps the parameter in its permanent memory when asked to: a
    // writable parameter the file does not mark "storable": false (a live reading, a
    // figure the module works out itself).
    bool isStorable(int number) const;

private:
    bool m_valid = false;
    QString m_name;
    QString m_family;
    QString m_firmware;
    int m_variant = 0;
    int m_moduleType = 0;
    int m_firmwareVersion = 0;
    int m_axisCount = 0;
    bool m_testOnly = false;
    QString m_filePath;
    QList<Parameter> m_parameters;
    QHash<int, LiveReading> m_live;
    QSet<int> m_notStorable;
};
