#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>

// How the host program writes what it prints and names the files it makes.
namespace HostText {

// How the window names an axis of a module, in its tabs and wherever its values show.
QString axisTitle(int axis);
// How the window names a module on a line, by its description's name and its address:
// "Cedar-2 at 5".
QString moduleAt(const QString& module, int address);
// A line as the journal names it, for the window: a port as it is, a simulated line in
// the user's language.
QString line(const QString& journalLine);

// A firmware version as the modules' documentation writes it, major.minor from the
// number of the version answer: the hundreds, then the rest in two digits (132: "1.32",
// 205: "2.05"). 0 stands for none, as a description without a version holds it and its
// simulated module answers it: that gives none.
QString firmwareVersion(int version, const QString& none = QString());
// The page that a module variant selects, by the plugin variants' registered names
// ("StepperMapleSettings": "Maple"); empty for a variant no page is registered for.
QString variantPage(int variant);
// A module variant with the page it selects: "68 (Maple page)", or the bare number.
QString variant(int variant);

// One line and a newline, flushed (as oneLine shows it); false when it could not be
// written.
bool printLine(FILE* stream, const QString& line);

// Text from outside (a file, a module) as one whole line: a NUL would cut the line
// short and a line break would forge another, so control characters other than the tab
// are shown as \xNN.
QString oneLine(const QString& text);

// A part of a file name made from text a description gave, which may hold anything.
QString fileNamePart(const QString& text);

// One field of a CSV line in UTF-8, quoted when it holds a comma, a quote or a line
// break (a quote inside is doubled), so a spreadsheet reads it as one cell.
QByteArray csvField(const QString& text);

} // namespace HostText
