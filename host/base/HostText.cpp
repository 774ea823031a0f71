/*
 * Formats what the host shows and writes: axis and module names, firmware versions and the page a
 * variant selects, and text made fit for one console line, a file name or a CSV cell. Each
 * function stands alone, except that printLine passes its text through oneLine and variant builds
 * on variantPage.
 */
#include "HostText.h"

#include "SharedConstants.h"
#include "SimulatedModule.h"

#include <QCoreApplication>
#include <QMetaEnum>
#include <QRegularExpression>

namespace {

// The version answer counts major versions in hundreds, so a minor version has two digits.
const int minorVersions = 100;

// The plugin variants are registered as "Stepper<page>Settings".
const QLatin1String variantPrefix("Stepper");
const QLatin1String variantSuffix("Settings");

} // namespace

namespace HostText {

QString axisTitle(int axis)
{
    return QCoreApplication::translate("HostText", "Axis %1").arg(axis);
}

QString moduleAt(const QString& module, int address)
{
    return QCoreApplication::translate("HostText", "%1 at %2").arg(module).arg(address);
}

QString line(const QString& journalLine)
{
    const QString module = SimulatedModule::moduleOfLine(journalLine);
    return module.isEmpty() ? journalLine : QCoreApplication::translate("HostText", "simulated %1").arg(module);
}

QString firmwareVersion(int version, const QString& none)
{
    if (version <= 0)
        return none;
    // 132 gives 132 / 100 = 1 and 132 % 100 = 32, so "1.32"; 205 gives 2 and 5, padded to two
    // digits, so "2.05".
    return QStringLiteral("%1.%2").arg(version / minorVersions).arg(version % minorVersions, 2, 10, QLatin1Char('0'));
}

QString variantPage(int variant)
{
    if (variant == PluginVariant::UNKNOWN)
        return QString();
    // A value with no registered key gives no name and fails the prefix test below. For
    // "StepperMapleSettings", mid starts past the 7-character prefix and drops both affixes'
    // lengths, leaving "Maple".
    const QString name = QLatin1String(QMetaEnum::fromType<PluginVariant::e>().valueToKey(variant));
    if (!name.startsWith(variantPrefix) || !name.endsWith(variantSuffix))
        return QString();
    return name.mid(variantPrefix.size(), name.size() - variantPrefix.size() - variantSuffix.size());
}

QString variant(int variant)
{
    const QString page = variantPage(variant);
    // Without a known page only the number is shown.
    if (page.isEmpty())
        return QString::number(variant);
    return QCoreApplication::translate("HostText", "%1 (%2 page)").arg(variant).arg(page);
}

QString oneLine(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        const ushort code = c.unicode();
        // Controls below 0x20 except the tab, and DEL, become \xNN: a line feed (10) shows as
        // "\x0a", so it cannot start a new line.
        if ((code < 0x20 && code != '\t') || code == 0x7f)
            shown += QStringLiteral("\\x%1").arg(code, 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

bool printLine(FILE* stream, const QString& line)
{
    const QByteArray bytes = oneLine(line).toLocal8Bit();
    // Both the text and the newline must be written; the flush still runs when they failed, and a
    // failed flush also gives false.
    const bool written = std::fputs(bytes.constData(), stream) >= 0 && std::fputc('\n', stream) != EOF;
    return std::fflush(stream) == 0 && written;
}

QString fileNamePart(const QString& text)
{
    QString part = text;
    // Anything but ASCII letters, digits, dot, underscore and hyphen becomes an underscore: "a/b
    // c" gives "a_b_c".
    part.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    return part;
}

QByteArray csvField(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    // Plain text passes unchanged; otherwise quotes are doubled and the whole is wrapped, so a"b,c
    // becomes "a""b,c".
    if (!bytes.contains(',') && !bytes.contains('"') && !bytes.contains('\n') && !bytes.contains('\r'))
        return bytes;
    bytes.replace("\"", "\"\"");
    return '"' + bytes + '"';
}

} // namespace HostText
