/*
 * Reads a module description from JSON and answers lookups on it. load reads the file through
 * RegularFile and hands the bytes to fromJson, which checks the top-level fields and then each
 * parameter in turn through a local Reader. The first failure ends parsing: its message, prefixed
 * with the origin and the parameter's position, becomes the error, and an empty description is
 * returned. Per-parameter extras, namely live readings and the numbers marked not storable, go
 * into sets and maps keyed by parameter number. The lookups search the parameter list linearly and
 * return pointers into it.
 */
#include "ModuleDescription.h"

#include "AxisController.h"
#include "FrameCodec.h"
#include "RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cmath>
#include <limits>

namespace {

bool isInteger(const QJsonValue& v)
{
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    // Accepts only a finite whole number within int: 3.0 passes, while 3.5 and 1e10 do not, so the
    // later toInt is exact.
    return std::isfinite(d) && d == std::floor(d) && d >= std::numeric_limits<int>::min()
        && d <= std::numeric_limits<int>::max();
}

// Text that reaches a line of its own in listings and logs: a control character in it
// (a line break, a tab, a direction override) could forge another line or column.
bool hasControlCharacter(const QString& text)
{
    for (const QChar c : text) {
        switch (c.category()) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return true;
        default:
            break;
        }
        // A lone half of a surrogate pair is no character at all.
        if (c.isSurrogate())
            return true;
    }
    return false;
}

// Keeps only the first validation error. Each check returns false through fail, so callers chain
// them with || and stop at the first one.
class Reader
{
public:
    explicit Reader(QString origin) : m_origin(std::move(origin)) {}

    bool fail(const QString& what)
    {
        // Later failures keep the first message, which names the origin once.
        if (m_error.isEmpty())
            m_error = QStringLiteral("%1: %2").arg(m_origin, what);
        return false;
    }

    bool requireString(const QJsonObject& o, const QString& key, QString* out, const QString& where)
    {
        const QJsonValue v = o.value(key);
        // Whitespace-only text is refused, but the text is stored untrimmed.
        if (!v.isString() || v.toString().trimmed().isEmpty())
            return fail(QStringLiteral("%1\"%2\" must be a non-empty text").arg(where, key));
        *out = v.toString();
        return true;
    }

    // A name shown on a line of its own: non-empty and free of control characters.
    bool requireName(const QJsonObject& o, const QString& key, QString* out)
    {
        if (!requireString(o, key, out, QString()))
            return false;
        if (hasControlCharacter(*out))
            return fail(QStringLiteral("\"%1\" must not hold control characters").arg(key));
        return true;
    }

    bool optionalString(const QJsonObject& o, const QString& key, QString* out, const QString& where)
    {
        // An absent key leaves *out as the caller set it, which is how access keeps its default
        // rw.
        if (!o.contains(key))
            return true;
        if (!o.value(key).isString())
            return fail(QStringLiteral("%1\"%2\" must be a text").arg(where, key));
        *out = o.value(key).toString();
        return true;
    }

    bool integer(const QJsonObject& o, const QString& key, int* out, bool required, int lo, int hi,
                 const QString& where)
    {
        if (!o.contains(key)) {
            if (required)
                return fail(QStringLiteral("%1\"%2\" is missing").arg(where, key));
            return true;
        }
        const QJsonValue v = o.value(key);
        // Bounds are inclusive and compared as doubles before conversion: with a range of 0 to
        // 255, a variant of 256 fails with a message naming both ends.
        if (!isInteger(v) || v.toDouble() < lo || v.toDouble() > hi)
            return fail(QStringLiteral("%1\"%2\" must be a whole number from %3 to %4").arg(where, key).arg(lo).arg(hi));
        *out = v.toInt();
        return true;
    }

    bool number(const QJsonObject& o, const QString& key, double* out, const QString& where)
    {
        if (!o.contains(key))
            return true;
        const QJsonValue v = o.value(key);
        // An absent key keeps the caller's value; a present one must be a finite number.
        if (!v.isDouble() || !std::isfinite(v.toDouble()))
            return fail(QStringLiteral("%1\"%2\" must be a number").arg(where, key));
        *out = v.toDouble();
        return true;
    }

    bool optionalBool(const QJsonObject& o, const QString& key, bool* out)
    {
        if (!o.contains(key))
            return true;
        if (!o.value(key).isBool())
            return fail(QStringLiteral("\"%1\" must be true or false").arg(key));
        *out = o.value(key).toBool();
        return true;
    }

    QString error() const { return m_error; }

private:
    QString m_origin;
    QString m_error;
};

} // namespace

ModuleDescription ModuleDescription::load(const QString& filePath, QString* error)
{
    // Descriptions are small; anything huge is not one.
    QByteArray json;
    QString fault;
    // A file that cannot be read yields an empty description, with the path and the reason as the
    // error.
    if (!RegularFile::read(filePath, &json, &fault)) {
        if (error)
            *error = QStringLiteral("%1: cannot be read (%2)").arg(filePath, fault);
        return ModuleDescription();
    }
    ModuleDescription d = fromJson(json, filePath, error);
    // The absolute path is kept only for a description that parsed.
    if (d.m_valid)
        d.m_filePath = QFileInfo(filePath).absoluteFilePath();
    return d;
}

ModuleDescription ModuleDescription::fromJson(const QByteArray& json, const QString& origin, QString* error)
{
    ModuleDescription d;
    Reader r(origin);
    // Captures d by reference. It returns the description as filled so far only when no check
    // failed, and an empty one otherwise; the error is written either way and is empty on success.
    auto finish = [&]() {
        if (error)
            *error = r.error();
        return r.error().isEmpty() ? d : ModuleDescription();
    };

    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        r.fail(QStringLiteral("not valid JSON at offset %1: %2").arg(parseError.offset).arg(parseError.errorString()));
        return finish();
    }
    if (!doc.isObject()) {
        r.fail(QStringLiteral("the top level must be an object"));
        return finish();
    }
    const QJsonObject top = doc.object();
    const QString none;
    // Checked in order and stopped at the first failure. moduleType, firmwareVersion and testOnly
    // are optional and keep their defaults when absent.
    if (!r.requireName(top, QStringLiteral("name"), &d.m_name)
        || !r.requireName(top, QStringLiteral("family"), &d.m_family)
        || !r.requireName(top, QStringLiteral("firmware"), &d.m_firmware)
        || !r.integer(top, QStringLiteral("variant"), &d.m_variant, true, 0, 255, none)
        || !r.integer(top, QStringLiteral("moduleType"), &d.m_moduleType, false, 0, 65535, none)
        || !r.integer(top, QStringLiteral("firmwareVersion"), &d.m_firmwareVersion, false, 0, 65535, none)
        || !r.integer(top, QStringLiteral("axes"), &d.m_axisCount, true, 1, 255, none)
        || !r.optionalBool(top, QStringLiteral("testOnly"), &d.m_testOnly))
        return finish();

    const QJsonValue params = top.value(QStringLiteral("parameters"));
    if (!params.isArray()) {
        r.fail(QStringLiteral("\"parameters\" must be a list"));
        return finish();
    }

    const QStringList roles = Model::AxisController::roleNames();
    QSet<QString> seenRoles;
    QSet<int> seenNumbers;
    QSet<QString> seenNames;
    const QJsonArray list = params.toArray();
    for (int i = 0; i < list.size(); ++i) {
        // Positions in messages count from 1.
        QString where = QStringLiteral("parameter %1: ").arg(i + 1);
        if (!list.at(i).isObject()) {
            r.fail(where + QStringLiteral("must be an object"));
            return finish();
        }
        const QJsonObject o = list.at(i).toObject();
        Parameter p;
        p.access = QStringLiteral("rw");
        if (!r.optionalString(o, QStringLiteral("role"), &p.role, where)
            || !r.optionalString(o, QStringLiteral("name"), &p.name, where))
            return finish();
        // Past its position, a parameter is best found by what the file calls it.
        const QString known = !p.role.isEmpty() ? p.role : p.name;
        // Role and name are read first so that later messages can name the parameter as well as
        // give its position.
        if (!known.isEmpty())
            where = QStringLiteral("parameter %1 (%2): ").arg(i + 1).arg(known);
        // number is limited to the type byte's range so that every request can carry it; min and
        // max may span all of int.
        if (!r.optionalString(o, QStringLiteral("label"), &p.label, where)
            || !r.optionalString(o, QStringLiteral("unit"), &p.unit, where)
            || !r.optionalString(o, QStringLiteral("access"), &p.access, where)
            || !r.optionalString(o, QStringLiteral("type"), &p.type, where)
            || !r.integer(o, QStringLiteral("number"), &p.number, false, 0, FrameCodec::MaxType, where)
            || !r.integer(o, QStringLiteral("min"), &p.minimum, false, std::numeric_limits<int>::min(),
                          std::numeric_limits<int>::max(), where)
            || !r.integer(o, QStringLiteral("max"), &p.maximum, false, std::numeric_limits<int>::min(),
                          std::numeric_limits<int>::max(), where)
            || !r.number(o, QStringLiteral("formatFactor"), &p.formatFactor, where))
            return finish();
        // Every parameter must be reachable by number or by name.
        if (p.number < 0 && p.name.isEmpty()) {
            r.fail(where + QStringLiteral("needs a \"number\" or a \"name\""));
            return finish();
        }
        if (!p.role.isEmpty() && !roles.contains(p.role)) {
            r.fail(where + QStringLiteral("unknown role \"%1\"").arg(p.role));
            return finish();
        }
        if (!p.role.isEmpty() && seenRoles.contains(p.role)) {
            r.fail(where + QStringLiteral("role \"%1\" given twice").arg(p.role));
            return finish();
        }
        // The seen sets hold only parameters already accepted, so a duplicate is reported at its
        // second appearance.
        if (p.number >= 0 && seenNumbers.contains(p.number)) {
            r.fail(where + QStringLiteral("number %1 given twice").arg(p.number));
            return finish();
        }
        if (!p.name.isEmpty() && seenNames.contains(p.name)) {
            r.fail(where + QStringLiteral("name \"%1\" given twice").arg(p.name));
            return finish();
        }
        // Access letters may repeat and may come in any order; only r, w and e are allowed.
        for (const QChar c : qAsConst(p.access)) {
            if (c != QLatin1Char('r') && c != QLatin1Char('w') && c != QLatin1Char('e')) {
                r.fail(where + QStringLiteral("\"access\" may hold only r, w and e"));
                return finish();
            }
        }
        // A unit is a plain unit: what one raw step is worth goes in "formatFactor", so
        // that a value can be shown in its unit ("500 ms") and not as "50 10 ms".
        if (!p.unit.isEmpty() && (p.unit.at(0).isDigit() || p.unit.trimmed() != p.unit)) {
            // For example, "10 ms" is refused because it starts with a digit, and " ms" because it
            // has surrounding space.
            r.fail(where + QStringLiteral("\"unit\" must be a plain unit such as \"ms\"; a scale goes in \"formatFactor\""));
            return finish();
        }
        // Written as "not above zero", so a zero factor is refused along with negative ones.
        if (!p.unit.isEmpty() && !(p.formatFactor > 0.0)) {
            r.fail(where + QStringLiteral("\"formatFactor\" must be above 0 for a parameter with a unit"));
            return finish();
        }
        if (p.minimum > p.maximum) {
            r.fail(where + QStringLiteral("\"min\" is above \"max\""));
            return finish();
        }
        // An absent default becomes the minimum. A given default must lie within min and max,
        // which is why min and max are checked before it.
        p.defaultValue = p.minimum;
        if (!r.integer(o, QStringLiteral("default"), &p.defaultValue, false, p.minimum, p.maximum, where))
            return finish();

        if (o.contains(QStringLiteral("choices"))) {
            const QJsonValue cv = o.value(QStringLiteral("choices"));
            if (!cv.isArray()) {
                r.fail(where + QStringLiteral("\"choices\" must be a list"));
                return finish();
            }
            const QJsonArray choices = cv.toArray();
            for (int c = 0; c < choices.size(); ++c) {
                const QString cwhere = where + QStringLiteral("choice %1: ").arg(c + 1);
                if (!choices.at(c).isObject()) {
                    r.fail(cwhere + QStringLiteral("must be an object"));
                    return finish();
                }
                ParameterChoice choice;
                // Each choice's value must lie within the parameter's range, and its text must be
                // non-empty.
                if (!r.integer(choices.at(c).toObject(), QStringLiteral("value"), &choice.value, true, p.minimum,
                               p.maximum, cwhere)
                    || !r.requireString(choices.at(c).toObject(), QStringLiteral("text"), &choice.text, cwhere))
                    return finish();
                p.choices.append(choice);
            }
        }
        // An unset type becomes list when choices were given and int otherwise; a type given
        // outright must still be int, flag or list.
        if (p.type.isEmpty())
            p.type = p.choices.isEmpty() ? QStringLiteral("int") : QStringLiteral("list");
        if (p.type != QLatin1String("int") && p.type != QLatin1String("flag") && p.type != QLatin1String("list")) {
            r.fail(where + QStringLiteral("\"type\" must be int, flag or list"));
            return finish();
        }
        // Without choices, a list holds every whole number of its range.
        const qint64 entries = !p.choices.isEmpty() ? qint64(p.choices.size())
                                                    : qint64(p.maximum) - qint64(p.minimum) + 1;
        // The count is taken in 64 bits: with min at the lowest int and max at the highest it is
        // 4294967296, which would overflow int.
        if (p.type == QLatin1String("list") && entries > MaxListEntries) {
            r.fail(where + QStringLiteral("a list of %1 entries is longer than %2").arg(entries).arg(MaxListEntries));
            return finish();
        }

        if (o.contains(QStringLiteral("live"))) {
            const QJsonValue lv = o.value(QStringLiteral("live"));
            // Live readings are keyed by number, so a parameter without one cannot take them.
            if (!lv.isObject() || p.number < 0) {
                r.fail(where + QStringLiteral("\"live\" must be an object on a numbered parameter"));
                return finish();
            }
            LiveReading live;
            // periodMs, when given, lies between 1 and 3600000; absent fields keep LiveReading's
            // defaults.
            if (!r.number(lv.toObject(), QStringLiteral("centre"), &live.centre, where)
                || !r.number(lv.toObject(), QStringLiteral("amplitude"), &live.amplitude, where)
                || !r.integer(lv.toObject(), QStringLiteral("periodMs"), &live.periodMs, false, 1, 3600000, where))
                return finish();
            d.m_live.insert(p.number, live);
        }

        if (o.contains(QStringLiteral("storable"))) {
            if (!o.value(QStringLiteral("storable")).isBool() || p.number < 0) {
                r.fail(where + QStringLiteral("\"storable\" must be true or false on a numbered parameter"));
                return finish();
            }
            // Only false is recorded; true or absence leaves the number storable as far as this
            // set goes.
            if (!o.value(QStringLiteral("storable")).toBool())
                d.m_notStorable.insert(p.number);
        }

        // Reached only after every check passed. It marks the parameter present and records its
        // role, number and name for the duplicate checks.
        p.exists = true;
        if (!p.role.isEmpty())
            seenRoles.insert(p.role);
        if (p.number >= 0)
            seenNumbers.insert(p.number);
        if (!p.name.isEmpty())
            seenNames.insert(p.name);
        d.m_parameters.append(p);
    }
    // The description is valid only once every parameter has passed, and an empty list passes too.
    d.m_valid = true;
    return finish();
}

QStringList ModuleDescription::descriptionFiles(const QString& folder)
{
    QStringList files;
    const QDir dir(folder);
    // Lists only regular files ending in .json, sorted by name, as absolute paths; a missing
    // folder gives an empty list.
    const QStringList names = dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QString& name : names)
        files.append(dir.absoluteFilePath(name));
    return files;
}

QString ModuleDescription::axisName(int motor) const
{
    // Names are built from the index alone, so every axis of every module is called "Axis N",
    // counting from 0.
    return QStringLiteral("Axis %1").arg(motor);
}

const Parameter* ModuleDescription::parameterByNumber(int number) const
{
    // A negative number is never searched, so parameters known only by name are not found here.
    if (number < 0)
        return nullptr;
    // A linear search. The pointer points into this description's list, so it must not outlive the
    // description or survive a change to it.
    for (const Parameter& p : m_parameters) {
        if (p.number == number)
            return &p;
    }
    return nullptr;
}

const Parameter* ModuleDescription::parameterByName(const QString& name) const
{
    // An empty name would match every parameter that has none, so it is refused.
    if (name.isEmpty())
        return nullptr;
    for (const Parameter& p : m_parameters) {
        if (p.name == name)
            return &p;
    }
    return nullptr;
}

const Parameter* ModuleDescription::parameterByRole(const QString& role) const
{
    // An empty role is refused for the same reason as an empty name.
    if (role.isEmpty())
        return nullptr;
    for (const Parameter& p : m_parameters) {
        if (p.role == role)
            return &p;
    }
    return nullptr;
}

bool ModuleDescription::isStorable(int number) const
{
    const Parameter* p = parameterByNumber(number);
    // A number is storable when the description has it, calls it writable and did not mark it with
    // storable false.
    return p && p->isWritable() && !m_notStorable.contains(number);
}
