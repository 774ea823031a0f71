#pragma once

#include <QString>
#include <QStringList>

class PlainEditors;

// Peak memory of a program run, and the small program state it is measured in.
class MemoryProbe
{
public:
    // How far a probe run goes; each stage does what the one before it does, or builds
    // the same number of pages another way. By difference they say what a page's memory
    // is made of.
    enum class Stage
    {
        Window,      // plugin and module loaded, the window shown and drawn, no page
        Forms,       // and the pages' forms built plainly, not shown
        Editors,     // and the editors their bindings create, built plainly, not shown
        Pages,       // the pages built through the plugin instead, not shown
        Shown,       // the pages in the window's tabs, each shown and drawn once
        Plotted,     // and the readings panel shown, following each page's live readings
    };
    static QString stageName(Stage stage);

    // Runs a program to its end with its output discarded and returns its peak
    // resident memory in KiB, or -1 with the reason.
    static qint64 peakKib(const QString& program, const QStringList& arguments, QString* error);
    // The median peak of several runs, against the machine's noise.
    static qint64 medianPeakKib(const QString& program, const QStringList& arguments, int runs, QString* error);

    // What a probe run builds: `pages` pages of the module (one per axis, round again if
    // asked for more), of the page class, whose bindings create these editors. Written
    // to a file that the probe run reads; false with the reason.
    static bool writePlan(const QString& path, const QString& modulePath, int pages, const QString& pageClass,
                          const PlainEditors& editors, QString* error);

    // In a child run: does what the stage says for the plan in the file, lets the event
    // loop run the deferred work, and returns the exit code.
    static int probe(const QString& stage, const QString& planPath);
};
