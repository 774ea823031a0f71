#include "ValueScale.h"

#include <QByteArray>
#include <QtMath>

#include <cmath>
#include <limits>

namespace {

// Steps between ticks are one of these times a power of ten: numbers a reader counts
// in at a glance.
constexpr double Mantissas[] = {1.0, 2.0, 2.5, 5.0};

// Room above and below the highest and lowest value, so a line never runs along the
// frame.
constexpr double RangeMargin = 0.05;

// No reading of a module has more meaningful digits after the point.
constexpr int MostDecimals = 6;

double powerOfTen(int exponent)
{
    return std::pow(10.0, exponent);
}

// n × mantissa × 10^exponent, as close to that decimal number as a double gets: a
// division by an exact power of ten rounds once, a product with 0.1 would twice.
double decimal(double n, double mantissa, int exponent)
{
    return exponent < 0 ? (n * mantissa) / powerOfTen(-exponent) : n * mantissa * powerOfTen(exponent);
}

bool hasNegativeZero(const QStringList& labels)
{
    for (const QString& label : labels) {
        bool zero = label.startsWith(QLatin1Char('-'));
        for (int i = 1; zero && i < label.size(); ++i)
            zero = label.at(i) == QLatin1Char('0') || label.at(i) == QLatin1Char('.');
        if (zero)
            return true;
    }
    return false;
}

} // namespace

ValueScale ValueScale::none()
{
    ValueScale scale;
    scale.min = 0.0;
    scale.max = Ticks - 1;
    scale.decimals = 0;
    return scale;
}

ValueScale ValueScale::fit(double lo, double hi)
{
    if (!std::isfinite(lo) || !std::isfinite(hi))
        return none();
    if (lo > hi)
        std::swap(lo, hi);
    const double span = hi - lo;
    // A single value: room of a twentieth of it, or of 1 around zero.
    const double margin = span > 0.0 ? span * RangeMargin : (hi != 0.0 ? qAbs(hi) * RangeMargin : 1.0);
    // Zero alone counts as a reading that never goes below zero.
    const bool neverNegative = lo >= 0.0;
    const bool neverPositive = hi <= 0.0 && !neverNegative;
    double from = lo - margin;
    double to = hi + margin;
    if (neverNegative && from < 0.0)
        from = 0.0;
    if (neverPositive && to > 0.0)
        to = 0.0;
    const double needed = (to - from) / (Ticks - 1);
    // Values near the ends of a double leave no step to count in.
    if (!std::isfinite(needed) || needed <= 0.0)
        return none();
    const int magnitude = int(std::floor(std::log10(needed)));
    // A hair of tolerance: 0.1 × 4 need not come out as exactly 0.4.
    const double slack = needed * 1e-9;

    ValueScale scale = none();
    bool found = false;
    for (int exponent = magnitude - 1; exponent <= magnitude + 1 && !found; ++exponent) {
        for (const double mantissa : Mantissas) {
            const double step = mantissa * powerOfTen(exponent);
            if (step < needed - slack)
                continue;
            // The values in the middle of the axis where that is round, else from the
            // step below the lowest value up.
            const double centred = std::round(((from + to) / 2.0 - step * (Ticks - 1) / 2.0) / step);
            const double floored = std::floor((from + slack) / step);
            for (double n : {centred, floored}) {
                if (neverNegative)
                    n = qMax(n, 0.0);
                if (neverPositive)
                    n = qMin(n, -double(Ticks - 1));
                const double bottom = decimal(n, mantissa, exponent);
                const double top = decimal(n + Ticks - 1, mantissa, exponent);
                if (bottom <= from + slack && top >= to - slack) {
                    scale.min = bottom;
                    scale.max = top;
                    const int fraction = mantissa == std::floor(mantissa) ? 0 : 1;
                    scale.decimals = qBound(0, fraction - exponent, MostDecimals);
                    found = true;
                    break;
                }
            }
            if (found)
                break;
        }
    }
    if (!found)
        return none();
    // Qt Charts computes a tick as min + i × (max − min) / (ticks − 1); a zero tick can
    // come out a hair below zero and read "-0.0". A few units in the last place more at
    // the top make it a hair above, which changes no label.
    for (int nudge = 0; nudge < 64 && hasNegativeZero(scale.labels()); ++nudge)
        scale.max = std::nextafter(scale.max, std::numeric_limits<double>::infinity());
    return scale;
}

QString ValueScale::labelFormat() const
{
    return QStringLiteral("%.%1f").arg(decimals);
}

QStringList ValueScale::labels(const QLocale& locale) const
{
    const QByteArray format = labelFormat().toLatin1();
    QStringList labels;
    for (int i = 0; i < Ticks; ++i) {
        const double value = min + (i * (max - min) / (Ticks - 1));
        // A label is digits, a sign and a point: the locale changes only the point.
        labels.append(QString::asprintf(format.constData(), value).replace(QLatin1Char('.'), locale.decimalPoint()));
    }
    return labels;
}
