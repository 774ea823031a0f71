/*
 * Finds the first key that appears twice within one JSON object by walking the raw bytes itself,
 * because a parsed document has already kept only one of the two. find starts the walk and value
 * dispatches on the first byte. object and array recurse back into value, and string decodes keys.
 * All walkers share one cursor, *pos, which each advances in place. They also share one path list
 * that gains an entry on each descent and loses it on return, so at a duplicate it names the
 * enclosing object. The text must already have been accepted by QJsonDocument, so malformed input
 * is not diagnosed here.
 */
#include "DuplicateKey.h"

#include <QSet>

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

void skipSpace(const QByteArray& json, int* pos)
{
    while (*pos < json.size() && isSpace(json.at(*pos)))
        ++*pos;
}

} // namespace

bool DuplicateKey::find(const QByteArray& json, DuplicateKey* found)
{
    // QJsonDocument reads a text that starts with a byte order mark.
    int pos = json.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    QStringList path;
    // As deep as QJsonDocument lets a text nest, which keeps the recursion small.
    return value(json, &pos, &path, found);
}

bool DuplicateKey::value(const QByteArray& json, int* pos, QStringList* path, DuplicateKey* found)
{
    skipSpace(json, pos);
    // Running out of text ends the walk with no duplicate rather than an error, and every loop
    // below treats the end of the text the same way.
    if (*pos >= json.size())
        return false;
    const char c = json.at(*pos);
    if (c == '{')
        return object(json, pos, path, found);
    if (c == '[')
        return array(json, pos, path, found);
    // Strings that are values rather than keys are decoded only to move past them, and their text
    // is dropped.
    if (c == '"') {
        string(json, pos);
        return false;
    }
    // Numbers, true, false and null are stepped over byte by byte up to the next separator, since
    // only keys matter.
    while (*pos < json.size() && !isSpace(json.at(*pos)) && json.at(*pos) != ',' && json.at(*pos) != '}'
           && json.at(*pos) != ']')
        ++*pos;
    return false;
}

bool DuplicateKey::object(const QByteArray& json, int* pos, QStringList* path, DuplicateKey* found)
{
    ++*pos; // {
    // Keys are collected per object, so one key in two sibling or nested objects is not a
    // duplicate.
    QSet<QString> keys;
    for (;;) {
        skipSpace(json, pos);
        if (*pos >= json.size())
            return false;
        if (json.at(*pos) == '}') {
            ++*pos;
            return false;
        }
        if (json.at(*pos) == ',') {
            ++*pos;
            continue;
        }
        const QString key = string(json, pos);
        if (keys.contains(key)) {
            found->key = key;
            // At this point the path ends at the object holding the key, not at the key itself.
            found->path = *path;
            return true;
        }
        keys.insert(key);
        skipSpace(json, pos);
        // Steps over the colon without checking it, relying on the text being valid JSON already.
        ++*pos; // :
        path->append(key);
        if (value(json, pos, path, found))
            return true;
        // On a duplicate, the early return above leaves the path unpopped, which does no harm
        // because found already holds its copy.
        path->removeLast();
    }
}

bool DuplicateKey::array(const QByteArray& json, int* pos, QStringList* path, DuplicateKey* found)
{
    ++*pos; // [
    int place = 0;
    for (;;) {
        skipSpace(json, pos);
        if (*pos >= json.size())
            return false;
        if (json.at(*pos) == ']') {
            ++*pos;
            return false;
        }
        if (json.at(*pos) == ',') {
            ++*pos;
            continue;
        }
        // Array places are recorded as decimal strings from 0, so the second element of axes adds
        // "1".
        path->append(QString::number(place++));
        if (value(json, pos, path, found))
            return true;
        path->removeLast();
    }
}

QString DuplicateKey::string(const QByteArray& json, int* pos)
{
    ++*pos; // "
    QString text;
    // run marks the start of the unescaped stretch not yet added; stretches are decoded as UTF-8
    // so non-ASCII keys match what QJsonDocument produces.
    int run = *pos;
    while (*pos < json.size() && json.at(*pos) != '"') {
        if (json.at(*pos) != '\\') {
            ++*pos;
            continue;
        }
        text += QString::fromUtf8(json.constData() + run, *pos - run);
        // A backslash as the very last byte is read as an escaped backslash, so the step of two
        // still moves forward.
        const char escaped = *pos + 1 < json.size() ? json.at(*pos + 1) : '\\';
        *pos += 2;
        switch (escaped) {
        case 'b':
            text += QLatin1Char('\b');
            break;
        case 'f':
            text += QLatin1Char('\f');
            break;
        case 'n':
            text += QLatin1Char('\n');
            break;
        case 'r':
            text += QLatin1Char('\r');
            break;
        case 't':
            text += QLatin1Char('\t');
            break;
        case 'u':
            // A character beyond the first plane comes as two of these, each one half of
            // the pair that QString holds too.
            text += QChar(ushort(json.mid(*pos, 4).toUShort(nullptr, 16)));
            *pos += 4;
            break;
        default: // " \ /
            text += QLatin1Char(escaped);
            break;
        }
        run = qMin(*pos, int(json.size()));
    }
    // Adds the final stretch; the clamp and qMax keep its length from going negative when the
    // closing quote is missing.
    text += QString::fromUtf8(json.constData() + run, qMax(0, qMin(*pos, int(json.size())) - run));
    ++*pos; // "
    return text;
}
