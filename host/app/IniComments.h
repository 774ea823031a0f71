#pragma once

#include <QByteArray>

// QSettings reads ";" comments of an INI file and drops them when it writes the file
// again, so a user's notes would vanish on the host's first save.
namespace IniComments {

// The number of the first line (from 1) that holds a ";" outside a quoted value, or 0.
// QSettings quotes every value it writes with a ";" in it and escapes one in a key, so a
// file it wrote has none.
int firstCommentLine(const QByteArray& iniText);

} // namespace IniComments
