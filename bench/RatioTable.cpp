/*
 * Collects benchmark rows and prints them as a pipe-separated text table. Each row has a verdict
 * taken from one deciding figure: an absolute value first, then the instruction ratio, then the
 * time ratio. A row is counted as missed when that figure exceeds its goal, or when its floor is
 * declared to bound the subject yet comes out above it. Durations and instruction counts are
 * scaled to thousands steps for the Floor and Subject cells.
 */
#include "RatioTable.h"

#include <QStringList>
#include <QVector>

namespace {

QString ratioText(const std::optional<double>& ratio)
{
    // An absent ratio prints as "-"; otherwise it has two decimals, so 1.234 prints as "1.23".
    return ratio ? QString::number(*ratio, 'f', 2) : QStringLiteral("-");
}

} // namespace

std::optional<double> RatioTable::decidingRatio(const RatioRow& row)
{
    if (row.absolute)
        return row.absolute;
    // This returns empty when all three figures are absent, and such a row gets no met or missed
    // verdict.
    return row.instructionRatio ? row.instructionRatio : row.timeRatio;
}

bool RatioTable::isBroken(const RatioRow& row)
{
    const std::optional<double> ratio = decidingRatio(row);
    // A row is broken only when floorBounds is set and the deciding figure is below 1, for example
    // 0.8. A row without floorBounds is never broken, however low its ratio.
    return row.floorBounds && ratio && *ratio < 1.0;
}

int RatioTable::missedGoals() const
{
    int missed = 0;
    for (const RatioRow& row : m_rows) {
        const std::optional<double> ratio = decidingRatio(row);
        // A broken row counts even without a goal. A row with a goal but no figure is not counted,
        // and a figure equal to its goal counts as met.
        if (isBroken(row) || (row.goal && ratio && *ratio > *row.goal))
            ++missed;
    }
    return missed;
}

QString RatioTable::scaled(double value, const char* const units[3], const char* suffix)
{
    // Thousands steps: the largest unit the value reaches, with one decimal or two.
    int step = 0;
    double shown = value;
    while (step < 2 && shown >= 1e3) {
        shown /= 1e3;
        ++step;
    }
    // The number of decimals equals the number of steps taken. For example, 12345 ns becomes "12.3
    // us" and 1234567 ns becomes "1.23 ms". Values stop at the third unit, so 5e9 ns prints as
    // "5000.00 ms".
    const int decimals = step == 0 ? 0 : step;
    return QStringLiteral("%1 %2%3").arg(shown, 0, 'f', decimals).arg(QLatin1String(units[step]), QLatin1String(suffix));
}

QString RatioTable::duration(double nanoseconds)
{
    static const char* const units[3] = {"ns", "us", "ms"};
    return scaled(nanoseconds, units, "");
}

QString RatioTable::instructions(double count)
{
    // The trailing space in each prefix makes the output "12.3 k Ir", while the base unit gives
    // "500 Ir".
    static const char* const units[3] = {"", "k ", "M "};
    return scaled(count, units, "Ir");
}

QString RatioTable::text() const
{
    const QStringList header{QStringLiteral("Measure"), QStringLiteral("Floor"), QStringLiteral("Subject"),
                             QStringLiteral("Time ratio"), QStringLiteral("Instr. ratio"), QStringLiteral("Goal"),
                             QStringLiteral("Verdict")};
    QList<QStringList> lines;
    for (const RatioRow& row : m_rows) {
        const std::optional<double> ratio = decidingRatio(row);
        QString verdict = row.note;
        // The broken mark replaces met or MISSED, and any note is kept in parentheses after the
        // mark.
        if (isBroken(row)) {
            const QString mark = QStringLiteral("BROKEN MEASURE: floor above its subject");
            verdict = row.note.isEmpty() ? mark : QStringLiteral("%1 (%2)").arg(mark, row.note);
        } else if (row.goal && ratio) {
            const QString mark = *ratio <= *row.goal ? QStringLiteral("met") : QStringLiteral("MISSED");
            verdict = row.note.isEmpty() ? mark : QStringLiteral("%1 (%2)").arg(mark, row.note);
        }
        // The goal cell reads, for example, "<= 1.5" or "<= 50 ms" when a unit is set, and
        // "report" for a row without a goal.
        lines.append({row.measure, row.floor, row.subject, ratioText(row.timeRatio),
                      ratioText(row.instructionRatio),
                      row.goal ? QStringLiteral("<= %1%2").arg(*row.goal).arg(row.unit.isEmpty() ? QString() : QLatin1Char(' ') + row.unit)
                               : QStringLiteral("report"),
                      verdict});
    }

    QVector<int> widths(header.size(), 0);
    for (int c = 0; c < header.size(); ++c)
        widths[c] = header.at(c).size();
    for (const QStringList& line : qAsConst(lines)) {
        for (int c = 0; c < line.size(); ++c)
            widths[c] = qMax(widths[c], line.at(c).size());
    }
    const auto format = [&widths](const QStringList& cells) {
        QStringList padded;
        for (int c = 0; c < cells.size(); ++c)
            padded.append(cells.at(c).leftJustified(widths[c]));
        return QStringLiteral("| %1 |").arg(padded.join(QStringLiteral(" | ")));
    };
    QStringList rule;
    for (int width : qAsConst(widths))
        rule.append(QString(width, QLatin1Char('-')));

    // The dash row mirrors the padding: widths 7 and 5 give "|---------|-------|", the same length
    // as "| Measure | Floor |".
    QStringList out{format(header), QStringLiteral("|-%1-|").arg(rule.join(QStringLiteral("-|-")))};
    for (const QStringList& line : qAsConst(lines))
        out.append(format(line));
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
