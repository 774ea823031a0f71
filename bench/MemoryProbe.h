#pragma once

#include <QString>
#include <QStringList>

// Peak memory of a program run, and the small program state it is measured in.
class MemoryProbe
{
public:
    // Runs a program to its end with its output discarded and returns its peak
    // resident memory in KiB, or -1 with the reason.
    static qint64 peakKib(const QString& program, const QStringList& arguments, QString* error);
    // The median peak of several runs, against the machine's noise.
    static qint64 medianPeakKib(const QString& program, const QStringList& arguments, int runs, QString* error);

    // In a child run: loads the plugin and the module, builds `pages` pages through the
    // plugin as tabs of one window (one per axis, round again if asked for more),
    // shows them and lets the event loop run their deferred work. Returns the exit code.
    static int showPages(const QString& modulePath, int pages);
};
