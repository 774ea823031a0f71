#pragma once

#include "HostApiExport.h"

#include <QList>
#include <QMetaType>
#include <QString>

// One entry of a list parameter: the raw value and the text shown for it.
struct ParameterChoice
{
    int value = 0;
    QString text;
};

// A parameter description record, as the module's description file gives it. A record
// for something the module lacks has exists == false and the defaults below.
struct Parameter
{
    QString name;      // description name, e.g. "Run current" or "CurrentStepping"
    QString role;      // controller member it backs, empty for descriptions only
    QString label;     // text a bound flag widget shows
    QString unit;
    QString axisName;
    QString type;      // "int", "flag" or "list"
    double formatFactor = 1.0;
    int maximum = 0;
    bool exists = false;
    QString access;    // contains "r" when readable, "w" when writable
    int number = -1;   // axis-parameter number, -1 for descriptions that are not addressable
    int minimum = 0;
    int defaultValue = 0;
    QList<ParameterChoice> choices;

    bool isReadable() const { return access.contains(QLatin1Char('r')); }
    bool isWritable() const { return access.contains(QLatin1Char('w')); }
};

Q_DECLARE_METATYPE(Parameter)
