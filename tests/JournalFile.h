#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The journal of writes as a file: what the suites read back of it.
namespace JournalFile {

// Its first line, without the line break.
extern const QByteArray Header;

// The fields of each CSV line, as a spreadsheet reads them: a quoted field may hold
// commas, doubled quotes and line breaks.
QList<QStringList> parseCsv(const QByteArray& bytes);
// The whole file; empty when it cannot be read.
QByteArray read(const QString& path);
// The rows under its header; a file without the header is one row saying so.
QList<QStringList> rows(const QString& path);

} // namespace JournalFile
