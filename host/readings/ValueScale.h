#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

// The range and tick labels of one value axis of the readings plot. Every axis has the
// same number of ticks, so the grid lines of all units fall on the same heights; the
// step between ticks is a round number (1, 1.5, 2, 2.5, 3, 4, 5, 6 or 8 times a power of
// ten), and the labels show the digits that step needs and no more, so "24.5" never
// turns into "24.500000001" and no label is wider than it must be.
struct ValueScale
{
    static constexpr int Ticks = 5;

    double min = 0.0;
    double max = 1.0;
    int decimals = 0;

    // A scale that shows every value from lo to hi with a little room above and below;
    // lo == hi (a single value) gets room of its own. A reading that never goes below
    // zero (or above it) keeps zero as its edge rather than a negative (positive) tick.
    static ValueScale fit(double lo, double hi);
    // The scale of an axis with no value yet.
    static ValueScale none();

    double step() const { return (max - min) / (Ticks - 1); }
    // As QValueAxis::setLabelFormat() takes it, e.g. "%.1f".
    QString labelFormat() const;
    // The labels the axis draws, bottom to top: computed as Qt Charts computes them, with
    // the locale's decimal point where the chart writes its numbers in one.
    QStringList labels(const QLocale& locale = QLocale::c()) const;
};
