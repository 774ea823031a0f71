#pragma once

#include "RatioTable.h"

#include <QString>
#include <QStringList>

// How long a program takes until its main window is first drawn, timed from outside by
// the line the window prints then (FirstPaintWatch): the host against an empty main
// window, and that empty window alone in this process, for the floors that it bounds.
class StartBench
{
public:
    // settings-host with a simulated module against the bench's empty-window program,
    // each started anew every turn, the order alternating.
    static RatioRow windowUp(const QString& module, int rounds);

    // An empty main window of the host's size made, shown and first drawn in this
    // process: the median of some tries, in ms; -1 when it never painted.
    static double emptyWindowPaintMs(int tries);

    // Starts a program that says "painted" at its window's first paint and times it to
    // that line; waits for its end outside the time. -1 with the reason on failure.
    static double timeToPaintMs(const QString& program, const QStringList& arguments, QString* error);
};
