/*
 * Builds indented JSON text incrementally: callers open and close objects and arrays and give keys
 * and values, and each call appends to one byte buffer. A stack with one counter per open
 * container decides where commas, line breaks and indentation go. A flag set by key lets the
 * following value stay on the key's line. Calls must nest properly, since nothing here checks
 * their order.
 */
#include "JsonText.h"

#include <cmath>

void JsonText::newline()
{
    m_text += '\n';
    // Two spaces per open container, so a value two levels deep is indented by four.
    m_text += QByteArray(2 * m_counts.size(), ' ');
}

void JsonText::beforeValue()
{
    // A value right after its key shares the key's line and never takes a comma.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_counts.isEmpty())
        return;
    // Post-increment: the first value sees 0 and takes no comma, each later one sees a positive
    // count and does, and the count grows either way.
    if (m_counts.last()++ > 0)
        m_text += ',';
    newline();
}

void JsonText::open(char bracket)
{
    beforeValue();
    m_text += bracket;
    m_counts.append(0);
}

void JsonText::close(char bracket)
{
    // Popped before the newline, so the closing bracket is indented at the parent's level. An
    // empty container stays on one line as {} or [].
    const bool empty = m_counts.takeLast() == 0;
    if (!empty)
        newline();
    m_text += bracket;
}

void JsonText::beginObject()
{
    open('{');
}

void JsonText::endObject()
{
    close('}');
}

void JsonText::beginArray()
{
    open('[');
}

void JsonText::endArray()
{
    close(']');
}

void JsonText::key(const QString& name)
{
    beforeValue();
    m_text += quoted(name);
    m_text += ": ";
    m_afterKey = true;
}

void JsonText::value(const QString& text)
{
    beforeValue();
    m_text += quoted(text);
}

void JsonText::value(qint64 number)
{
    beforeValue();
    m_text += QByteArray::number(number);
}

void JsonText::value(double number)
{
    beforeValue();
    m_text += JsonText::number(number);
}

void JsonText::value(bool flag)
{
    beforeValue();
    m_text += flag ? "true" : "false";
}

void JsonText::null()
{
    beforeValue();
    m_text += "null";
}

QByteArray JsonText::number(double value)
{
    // JSON has no spelling for these; null says "no number" without breaking readers.
    if (!std::isfinite(value))
        return QByteArrayLiteral("null");
    // Seventeen significant digits let any double be read back to the same value; for example, 0.1
    // is written as 0.10000000000000001.
    return QByteArray::number(value, 'g', 17);
}

QByteArray JsonText::quoted(const QString& text)
{
    QByteArray out;
    out.reserve(text.size() + 2);
    out += '"';
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                out += QByteArray("\\u00") + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
            else
                out += c;
        }
    }
    out += '"';
    return out;
}
