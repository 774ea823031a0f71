#pragma once

#include <QList>
#include <QString>

#include <optional>

// One line of the result: a subject against its floor.
struct RatioRow
{
    QString measure;
    QString floor;       // what one floor iteration cost
    QString subject;     // what one subject iteration cost
    std::optional<double> timeRatio;
    std::optional<double> instructionRatio;
    std::optional<double> goal; // the ratio the subject must stay at or under
    // The floor is part of the subject's own work: a floor above its subject does work
    // or waits that the subject did not, and the row is a broken measure, not a result.
    bool floorBounds = false;
    QString note;        // why a figure is missing, or what a row without ratio says
    // A figure with no floor to divide by, such as the longest wait of the window: set,
    // it decides the verdict instead of a ratio, and the goal is in its unit.
    std::optional<double> absolute;
    QString unit;
};

// Prints the rows as one table, and whether each ratio meets its goal. Instruction
// counts decide where they exist, since they hold on a busy machine; times otherwise.
class RatioTable
{
public:
    void add(const RatioRow& row) { m_rows.append(row); }
    QString text() const;
    // Rows with a goal whose deciding ratio is over it, and broken measures.
    int missedGoals() const;

    static QString duration(double nanoseconds);
    static QString instructions(double count);

private:
    static std::optional<double> decidingRatio(const RatioRow& row);
    static bool isBroken(const RatioRow& row);
    static QString scaled(double value, const char* const units[3], const char* suffix);

    QList<RatioRow> m_rows;
};
