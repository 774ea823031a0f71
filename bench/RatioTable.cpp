#include "RatioTable.h"

#include <QStringList>
#include <QVector>

namespace {

QString ratioText(const std::optional<double>& ratio)
{
    return ratio ? QString::number(*ratio, 'f', 2) : QStringLiteral("-");
}

} // namespace

std::optional<double> RatioTable::decidingRatio(const RatioRow& row)
{
    return row.instructionRatio ? row.instructionRatio : row.timeRatio;
}

int RatioTable::missedGoals() const
{
    int missed = 0;
    for (const RatioRow& row : m_rows) {
        const std::optional<double> ratio = decidingRatio(row);
        if (row.goal && ratio && *ratio > *row.goal)
            ++missed;
    }
    return missed;
}

QString RatioTable::duration(double nanoseconds)
{
    if (nanoseconds >= 1e6)
        return QStringLiteral("%1 ms").arg(nanoseconds / 1e6, 0, 'f', 2);
    if (nanoseconds >= 1e3)
        return QStringLiteral("%1 us").arg(nanoseconds / 1e3, 0, 'f', 1);
    return QStringLiteral("%1 ns").arg(nanoseconds, 0, 'f', 0);
}

QString RatioTable::instructions(double count)
{
    if (count >= 1e6)
        return QStringLiteral("%1 M Ir").arg(count / 1e6, 0, 'f', 2);
    if (count >= 1e3)
        return QStringLiteral("%1 k Ir").arg(count / 1e3, 0, 'f', 1);
    return QStringLiteral("%1 Ir").arg(count, 0, 'f', 0);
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
        if (row.goal && ratio) {
            const QString mark = *ratio <= *row.goal ? QStringLiteral("met") : QStringLiteral("MISSED");
            verdict = row.note.isEmpty() ? mark : QStringLiteral("%1 (%2)").arg(mark, row.note);
        }
        lines.append({row.measure, row.floor, row.subject, ratioText(row.timeRatio),
                      ratioText(row.instructionRatio),
                      row.goal ? QStringLiteral("<= %1").arg(*row.goal) : QStringLiteral("report"), verdict});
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

    QStringList out{format(header), QStringLiteral("|-%1-|").arg(rule.join(QStringLiteral("-|-")))};
    for (const QStringList& line : qAsConst(lines))
        out.append(format(line));
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
