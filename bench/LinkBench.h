#pragma once

#include "FamilyBench.h"
#include "RatioTable.h"

#include <QList>
#include <QString>
#include <QStringList>

// The host on a line to a module-sim program, as a user meets it: how long the window
// stops answering while it connects, what connecting to a complete page costs against
// the round trips it cannot do without, and how quickly a silent module is given up.
class LinkBench
{
public:
    // A module by its name, as the rows below name it (not the family's richest).
    static FamilyModule named(const QString& name);

    // The longest gap between two ticks of a 5 ms heartbeat on the GUI thread, from the
    // host's start (in this process, on the module's line) until axis 0 is read and its
    // page made and shown, or, on a line that falls silent, until the line counts as not
    // answering and the axis's reads have failed. The worst of the runs. A baud rate of 0
    // leaves the line at the pseudo-terminal's own speed. Where the page's own waited
    // reads alone take longer than the goal allows, the row compares with those.
    static RatioRow guiStall(const QString& measure, const QString& module, const QStringList& faults, int baud,
                             int runs);

    // The Larch page's show over a line that falls silent after the version answer, on
    // the host's threaded handler, against the three failed requests that make the line
    // count as not answering, sent bare through a fresh transport.
    static RatioRow larchSilentLoad(const FamilyModule& larch, int rounds);

    // From the host's start to a complete axis 0 page on a line emulated at the baud rate:
    // the time against the longer of an empty window's first paint (windowPaintMs) and
    // the version request with a read of each readable parameter of axis 0 sent bare on
    // the same line, and the requests on the wire against those parameters. Two rows.
    static QList<RatioRow> connectToComplete(const FamilyModule& module, int baud, double windowPaintMs, int runs);

    // The host program's --dump against a module that falls silent after the version
    // answer, as a subprocess: its wall time.
    static RatioRow silentDump(const FamilyModule& module);

    // A scan of addresses 1 to 255 over module-sim --bus with three modules at the baud
    // rate, against 255 version requests sent bare through the transport at the same
    // wait: as it stands (a failed request waits for a quiet line, so each empty address
    // costs two waits, as the scan's second try does) and, for the record, once each
    // without that wait. Two rows.
    static QList<RatioRow> scan(int baud, int rounds);

    // The window on a line with modules at 1, 5 and 7, from the host's start until the
    // first module's axis 0 page is complete: scanning the line (no --address) against
    // the same start with --address 1.
    static RatioRow scanFirstShown(int baud, int rounds);
    // `--scan --apply-config FILE` on a line of eight modules of the file's type, every
    // value differing, against the very requests it made (its scan's, each module's reads,
    // writes and read-backs, as module-sim logged them) sent bare through the transport
    // with no wait the run did not have: the scan's wait for an empty address, none
    // other. A floor above the program's time is a broken measure.
    static RatioRow provisionLine(int baud, int rounds);
};
