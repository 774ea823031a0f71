/*
 * Reads the journal file back and splits it into CSV fields. rows checks for the exact header line
 * and hands the rest to parseCsv, which walks the text one character at a time and tracks with a
 * single flag whether it is inside quotes.
 */
#include "JournalFile.h"

#include <QFile>

const QByteArray JournalFile::Header = "time_utc,line,address,module,axis,role,before,written,status";

QList<QStringList> JournalFile::parseCsv(const QByteArray& bytes)
{
    const QString text = QString::fromUtf8(bytes);
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes a doubled quote stands for one literal quote, so "a""b" gives a"b. A
            // lone quote only ends the quoting, and any characters after it still belong to the
            // same field.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            row.append(field);
            field.clear();
        } else if (c == QLatin1Char('\n')) {
            row.append(field);
            field.clear();
            rows.append(row);
            row.clear();
        } else {
            field += c;
        }
    }
    // A last line without a line break still becomes a row, while text ending in '\n' adds no
    // empty row; empty input gives no rows at all.
    if (!field.isEmpty() || !row.isEmpty()) {
        row.append(field);
        rows.append(row);
    }
    return rows;
}

QByteArray JournalFile::read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<QStringList> JournalFile::rows(const QString& path)
{
    const QByteArray bytes = read(path);
    // The header must be followed by '\n'. Otherwise the result is one row with one field holding
    // the path and the first 100 bytes, so a comparison with the expected rows fails and shows
    // why.
    if (!bytes.startsWith(Header + '\n'))
        return {{QStringLiteral("no header in %1: %2").arg(path, QString::fromUtf8(bytes.left(100)))}};
    // Skips the header and its line break.
    return parseCsv(bytes.mid(Header.size() + 1));
}

