#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Instructions of one floor and one subject iteration, as callgrind counted them.
struct InstructionCounts
{
    double floor = 0.0;
    double subject = 0.0;

    bool isComplete() const { return floor > 0.0 && subject > 0.0; }
    double ratio() const { return subject / floor; }
};

// Runs this program once more under callgrind, where each comparison dumps the counts
// of its two sides, and reads the dumps back by comparison id.
class CallgrindCounts
{
public:
    // The valgrind program, or empty when there is none on the PATH.
    static QString valgrindProgram();

    static QHash<QString, InstructionCounts> run(const QString& program, const QStringList& arguments,
                                                 QString* error);
    // Reads the dumps of one run from a folder.
    static QHash<QString, InstructionCounts> read(const QString& folder);
};
