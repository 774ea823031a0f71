/*
 * Parses and prints the address ranges a scan keeps to, with its errors translated in the
 * AddressRange context.
 */
#include "AddressRange.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("AddressRange", text);
}

} // namespace

AddressRange::AddressRange(int first, int last)
    : m_first(first)
    , m_last(last)
{
}

bool AddressRange::parse(const QString& text, AddressRange* out, QString* error)
{
    // At most three digits per number keeps toInt() far from overflow; a value such as 999 still
    // matches and is refused by the bounds check below.
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,3})\\s*(?:-\\s*(\\d{1,3})\\s*)?$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch()) {
        *error = tr("\"%1\" is no address range: give one address or FIRST-LAST, e.g. 1-16").arg(text);
        return false;
    }
    const int first = m.captured(1).toInt();
    const int last = m.captured(2).isEmpty() ? first : m.captured(2).toInt();
    // Example: "0-5" fails here as below Lowest; "9-3" passes here and is refused as reversed
    // next.
    if (first < Lowest || last > Highest || last < Lowest || first > Highest) {
        *error = tr("the address range %1 is outside %2-%3").arg(text.trimmed()).arg(Lowest).arg(Highest);
        return false;
    }
    if (last < first) {
        *error = tr("the address range %1 is reversed: the first address comes first").arg(text.trimmed());
        return false;
    }
    *out = AddressRange(first, last);
    return true;
}

QString AddressRange::toString() const
{
    return m_first == m_last ? QString::number(m_first) : QStringLiteral("%1-%2").arg(m_first).arg(m_last);
}
