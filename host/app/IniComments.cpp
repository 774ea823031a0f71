#include "IniComments.h"

namespace IniComments {

int firstCommentLine(const QByteArray& iniText)
{
    int line = 1;
    bool quoted = false;
    bool escaped = false;
    for (const char c : iniText) {
        if (c == '\n') {
            ++line;
            // A quote left open does not carry over: QSettings ends a value at the line's end.
            quoted = false;
            escaped = false;
        } else if (escaped) {
            escaped = false;
        } else if (quoted && c == '\\') {
            escaped = true;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ';' && !quoted) {
            return line;
        }
    }
    return 0;
}

} // namespace IniComments
