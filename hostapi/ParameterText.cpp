/*
 * Turns parameter description records into text for the user. Names, labels and units pass through
 * translated(), which looks each one up under the DescriptionText context. valueIn builds a
 * value's text from a matching choice, else a scaled figure with its unit, else the bare raw
 * number. The valueWithRaw forms add the raw value in brackets through withRaw. Texts lists the
 * shipped description strings under the same context so the translation tools pick them up, and
 * catalogue() hands that list out.
 */
#include "ParameterText.h"

#include <QCoreApplication>

#include <cmath>

namespace {

// translated() looks texts up under this context, so it must match the context written in every
// QT_TRANSLATE_NOOP below, or none of them would be found.
constexpr char Context[] = "DescriptionText";

// The texts of the shipped descriptions. A description that brings a new text needs it
// here too, for the translators to see it; the translation tests check that none is
// missing.
const char* const Texts[] = {
    // Names
    QT_TRANSLATE_NOOP("DescriptionText", "Run current"),
    QT_TRANSLATE_NOOP("DescriptionText", "Standby current"),
    QT_TRANSLATE_NOOP("DescriptionText", "Boost current"),
    QT_TRANSLATE_NOOP("DescriptionText", "CurrentStepping"),
    QT_TRANSLATE_NOOP("DescriptionText", "Power down delay"),
    QT_TRANSLATE_NOOP("DescriptionText", "Vsense"),
    QT_TRANSLATE_NOOP("DescriptionText", "Microstep resolution"),
    QT_TRANSLATE_NOOP("DescriptionText", "Interpolation"),
    QT_TRANSLATE_NOOP("DescriptionText", "Left limit switch"),
    QT_TRANSLATE_NOOP("DescriptionText", "Right limit switch"),
    QT_TRANSLATE_NOOP("DescriptionText", "Left limit switch disable"),
    QT_TRANSLATE_NOOP("DescriptionText", "Right limit switch disable"),
    QT_TRANSLATE_NOOP("DescriptionText", "Swap limit switches"),
    QT_TRANSLATE_NOOP("DescriptionText", "Swap left and right limit switch"),
    QT_TRANSLATE_NOOP("DescriptionText", "Soft stop"),
    QT_TRANSLATE_NOOP("DescriptionText", "Soft stop at limit switch"),
    QT_TRANSLATE_NOOP("DescriptionText", "Limit switch configuration"),
    QT_TRANSLATE_NOOP("DescriptionText", "Interpolate to 256 microsteps"),
    QT_TRANSLATE_NOOP("DescriptionText", "Supply voltage"),
    QT_TRANSLATE_NOOP("DescriptionText", "DC current"),
    QT_TRANSLATE_NOOP("DescriptionText", "Temperature"),
    QT_TRANSLATE_NOOP("DescriptionText", "Blank time"),
    QT_TRANSLATE_NOOP("DescriptionText", "Chopper mode"),
    QT_TRANSLATE_NOOP("DescriptionText", "Slope high side"),
    QT_TRANSLATE_NOOP("DescriptionText", "Slope low side"),
    QT_TRANSLATE_NOOP("DescriptionText", "Hysteresis start"),
    QT_TRANSLATE_NOOP("DescriptionText", "Hysteresis end"),
    QT_TRANSLATE_NOOP("DescriptionText", "Hysteresis decrement"),
    QT_TRANSLATE_NOOP("DescriptionText", "Off time"),
    // Units
    QT_TRANSLATE_NOOP("DescriptionText", "ms"),
    QT_TRANSLATE_NOOP("DescriptionText", "V"),
    QT_TRANSLATE_NOOP("DescriptionText", "A"),
    QT_TRANSLATE_NOOP("DescriptionText", "°C"),
    // Choices
    QT_TRANSLATE_NOOP("DescriptionText", "full step"),
    QT_TRANSLATE_NOOP("DescriptionText", "half step"),
    QT_TRANSLATE_NOOP("DescriptionText", "4 microsteps"),
    QT_TRANSLATE_NOOP("DescriptionText", "8 microsteps"),
    QT_TRANSLATE_NOOP("DescriptionText", "16 microsteps"),
    QT_TRANSLATE_NOOP("DescriptionText", "32 microsteps"),
    QT_TRANSLATE_NOOP("DescriptionText", "64 microsteps"),
    QT_TRANSLATE_NOOP("DescriptionText", "128 microsteps"),
    QT_TRANSLATE_NOOP("DescriptionText", "256 microsteps"),
    QT_TRANSLATE_NOOP("DescriptionText", "low range (0.165 V)"),
    QT_TRANSLATE_NOOP("DescriptionText", "high range (0.31 V)"),
    QT_TRANSLATE_NOOP("DescriptionText", "low sensitivity (0.31 V)"),
    QT_TRANSLATE_NOOP("DescriptionText", "high sensitivity (0.165 V)"),
    QT_TRANSLATE_NOOP("DescriptionText", "disabled"),
    QT_TRANSLATE_NOOP("DescriptionText", "enabled, active high"),
    QT_TRANSLATE_NOOP("DescriptionText", "enabled, active low"),
};

// Enough decimals that one raw step shows: 0.1 V needs one, 10 ms none.
int decimalsFor(double factor)
{
    // A factor of one or more steps in whole units, and a zero or negative factor has no
    // logarithm, so both show no decimals.
    if (factor >= 1.0 || factor <= 0.0)
        return 0;
    // Factor 0.1 gives -log10 = 1, so one decimal; 0.01 gives two. The 1e-9 keeps an exact power
    // of ten that computes a hair above its whole number from rounding up a place, and the result
    // is capped at 6.
    return qBound(0, static_cast<int>(std::ceil(-std::log10(factor) - 1e-9)), 6);
}

// The pages show their figures with a point whatever the language, as does what the
// command line prints; the window's own tables write them as the user's language does.
QString number(double value, int decimals, const QLocale* locale)
{
    // Without a locale the figure is written in the C form with a point, for the pages and the
    // command line.
    if (!locale)
        return QString::number(value, 'f', decimals);
    // A copy, so the caller's locale keeps its own number options.
    QLocale l = *locale;
    // A figure, not an amount: "1500 ms", not "1.500 ms".
    l.setNumberOptions(l.numberOptions() | QLocale::OmitGroupSeparator);
    return l.toString(value, 'f', decimals);
}

// A choice wins even when the description also has a unit, and a raw value that matches no choice
// falls through to the numeric forms. With unit "ms" and factor 10, raw 50 gives "500 ms"; with
// unit "V" and factor 0.1, raw 123 gives "12.3 V".
QString valueIn(const Parameter& d, qint64 raw, const QLocale* locale)
{
    // The first choice with this value is used if a description repeats a value.
    for (const ParameterChoice& choice : d.choices) {
        if (choice.value == raw)
            return ParameterText::translated(choice.text);
    }
    // Without a unit, formatFactor and the locale play no part.
    if (d.unit.isEmpty())
        return QString::number(raw);
    return QStringLiteral("%1 %2").arg(number(raw * d.formatFactor, decimalsFor(d.formatFactor), locale),
                                       ParameterText::translated(d.unit));
}

// "500 ms" with raw 50 becomes "500 ms (50)"; a unit-less "128" equals its raw text and stays
// "128".
QString withRaw(const QString& shown, qint64 raw)
{
    const QString rawText = QString::number(raw);
    return shown == rawText ? shown : QStringLiteral("%1 (%2)").arg(shown, rawText);
}

} // namespace

QString ParameterText::translated(const QString& descriptionText)
{
    // An empty text is returned at once and never looked up.
    if (descriptionText.isEmpty())
        return descriptionText;
    const QByteArray source = descriptionText.toUtf8();
    // When the catalogue holds no translation, translate() returns the source text, which is how
    // unknown texts show as written.
    return QCoreApplication::translate(Context, source.constData());
}

QString ParameterText::name(const Parameter& d)
{
    return translated(d.name);
}

QString ParameterText::label(const Parameter& d)
{
    return translated(d.label);
}

QString ParameterText::value(const Parameter& d, qint64 raw)
{
    return valueIn(d, raw, nullptr);
}

QString ParameterText::valueWithRaw(const Parameter& d, qint64 raw)
{
    return withRaw(valueIn(d, raw, nullptr), raw);
}

QString ParameterText::valueWithRaw(const Parameter& d, qint64 raw, const QLocale& locale)
{
    return withRaw(valueIn(d, raw, &locale), raw);
}

// Only an exact factor of 1.0 gets a suffix. The leading space lets an editor put it straight
// after the number: "50" then " ms".
QString ParameterText::rawSuffix(const Parameter& d)
{
    if (d.unit.isEmpty())
        return QString();
    return d.formatFactor == 1.0 ? QLatin1Char(' ') + translated(d.unit) : QString();
}

QString ParameterText::step(const Parameter& d)
{
    if (d.unit.isEmpty())
        return QString();
    // QString::number writes the factor with a point and without trailing zeros: 10 gives "10 ms",
    // 0.1 gives "0.1 V".
    return QStringLiteral("%1 %2").arg(QString::number(d.formatFactor), translated(d.unit));
}

QStringList ParameterText::catalogue()
{
    QStringList texts;
    // In the order of Texts, decoded from the UTF-8 the array holds.
    for (const char* text : Texts)
        texts << QString::fromUtf8(text);
    return texts;
}
