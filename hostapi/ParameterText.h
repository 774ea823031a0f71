#pragma once

#include "HostApiExport.h"
#include "Parameter.h"

#include <QLocale>
#include <QString>
#include <QStringList>

// How a parameter and its values read to the user. Description files are written in
// English and name things the way the module's manual does; everything shown from them
// goes through here, so that it is shown in the user's language and in one form: the
// value in its unit ("500 ms") or as its choice ("16 microsteps"), with the raw value
// the module holds beside it where the two differ.
namespace ParameterText {

// A text a description gave (a name, a flag's label, a unit, a choice) in the user's
// language; a text the catalogue does not hold is shown as written.
HOSTAPI_EXPORT QString translated(const QString& descriptionText);

HOSTAPI_EXPORT QString name(const Parameter& d);
HOSTAPI_EXPORT QString label(const Parameter& d);

// The value as the user reads it: its choice text, else the raw value times the
// description's formatFactor in the description's unit, else the raw value alone.
// Currents carry no unit in the descriptions on purpose: their ampere figure depends on
// the sense range and the jumpers, which only the module's page knows.
HOSTAPI_EXPORT QString value(const Parameter& d, qint64 raw);

// value() followed by the raw value in brackets when the two read differently:
// "500 ms (50)", "16 microsteps (4)", "128".
HOSTAPI_EXPORT QString valueWithRaw(const Parameter& d, qint64 raw);
// The same with the figure written as locale writes numbers, for the window's tables.
HOSTAPI_EXPORT QString valueWithRaw(const Parameter& d, qint64 raw, const QLocale& locale);

// What an editor of the raw value shows after it: " ms" when a raw step is one unit;
// nothing when a step is worth more (a "200 × 10 ms" does not fit the pages' editors,
// which say it in their tool tip instead) or when there is no unit.
HOSTAPI_EXPORT QString rawSuffix(const Parameter& d);

// What one raw step is worth, "10 ms"; empty without a unit.
HOSTAPI_EXPORT QString step(const Parameter& d);

// Every description text the catalogue translates.
HOSTAPI_EXPORT QStringList catalogue();

} // namespace ParameterText
