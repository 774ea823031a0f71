#pragma once

#include "PairBench.h"

// What the readings plot costs the GUI thread per round of trace reads: three readings,
// each holding the plot's default window of points, take one new value each, against
// appending the same points to three plain vectors.
namespace PlotBench {

// Points a reading holds in the default window at the default trace interval: five
// minutes of one read every 500 ms.
constexpr int PointsPerReading = 600;
constexpr int Readings = 3;
// Rounds in one measured iteration: three plain appends take little more than reading
// the clock, so one round alone would mostly measure the clock.
constexpr int RoundsPerIteration = 10;

PairResult refresh(const PairPlan& plan);

} // namespace PlotBench
