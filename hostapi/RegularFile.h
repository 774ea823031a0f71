#pragma once

#include "HostApiExport.h"

#include <QByteArray>
#include <QString>

// The files the host reads and writes are regular files. A path given on the command
// line or kept in the settings may name anything: a FIFO would block a read forever, a
// device would be replaced by a file when saved over (a save writes a new file and
// renames it onto the path), and /dev/zero never ends. These checks come before a
// file is opened for writing, and reading opens without blocking.
namespace RegularFile {

// Large enough for any description, configuration or settings file by far.
constexpr qint64 MaxReadSize = 4 * 1024 * 1024;

// The whole file, if it is a regular file of at most limit bytes; else false and why.
HOSTAPI_EXPORT bool read(const QString& path, QByteArray* bytes, QString* error, qint64 limit = MaxReadSize);

// Whether a file may be written at path: nothing is there yet, or a regular file is
// (a link is judged by what it points to). Else false and why.
HOSTAPI_EXPORT bool mayWrite(const QString& path, QString* error);

} // namespace RegularFile
