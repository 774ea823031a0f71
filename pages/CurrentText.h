#pragma once

#include <QLabel>
#include <QtGlobal>
#include <QString>

#include <cmath>

// What every page shows for a current: two decimals, right-aligned in two characters.
inline QString currentText(double amperes)
{
    return QStringLiteral("%1").arg(amperes, 2, 'f', 2, QLatin1Char(' '));
}

// RMS of a sine current from its peak, held in single precision like the peak itself.
inline float rmsFromPeak(float peak)
{
    return static_cast<float>(peak / std::sqrt(2.0));
}

// The current-scale step a page quantises with: the step parameter's maximum where the
// module has one. A maximum of 0 cannot divide and a negative one would turn the scale
// upside down, so either counts as no step at all.
inline int currentStep(bool exists, int maximum)
{
    return exists && maximum > 0 ? maximum : 1;
}

// The raw units a value stands for when index k of the current scale means k + 1 steps:
// (value / step + 1) * step. Near the top of int that product passes what an int holds,
// so it is made in 64 bits; it stays exact in the double the pages multiply it into,
// and for every product an int holds the result is the same as before, bit for bit.
inline qint64 stepTopUnits(int value, int step)
{
    return (qint64(value / step) + 1) * step;
}

// Fills a current row's peak and RMS displays; the RMS is what a page publishes.
inline float showCurrentRow(QLabel* peakDisplay, QLabel* rmsDisplay, float peak)
{
    peakDisplay->setText(currentText(peak));
    const float rms = rmsFromPeak(peak);
    rmsDisplay->setText(currentText(rms));
    return rms;
}
