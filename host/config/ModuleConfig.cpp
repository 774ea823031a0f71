/*
 * Turns a module's settings into a versioned JSON configuration file and back, and reads and
 * writes that file. toJson writes through JsonText, grouping values into one object per axis.
 * fromJson parses with QJsonDocument, then rejects duplicated keys, an unknown format, a newer
 * version and any missing or non-integral field. It fills a fresh ModuleConfig that replaces the
 * caller's only on success. load and save wrap these with file access and prefix each message with
 * the file's name.
 */
#include "ModuleConfig.h"

#include "DuplicateKey.h"
#include "JsonText.h"
#include "ModuleDescription.h"
#include "RegularFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <limits>

const QString ModuleConfig::FormatName = QStringLiteral("stepper-settings-config");

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("ModuleConfig", text);
}

// A whole number that an int holds, or false.
bool intOf(const QJsonValue& v, qint64* out)
{
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    // Rejects fractions and anything outside int's range, such as 2.5 and 3e9; an integral double
    // such as 7.0 passes as 7.
    if (d != double(qint64(d)) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
        return false;
    *out = qint64(d);
    return true;
}

// Where a key given twice is, in the user's words: the parameter by its axis and role
// where it is in one, else the axis or the module. Its texts name their context for
// lupdate, which finds none for a function outside the class.
QString duplicateText(const QJsonObject& root, const DuplicateKey& duplicate)
{
    const QStringList& path = duplicate.path;
    const QString key = duplicate.key;
    // An empty path means the duplicate is in the root object itself.
    if (path.isEmpty())
        return QCoreApplication::translate("ModuleConfig", "the key \"%1\" is given twice").arg(key);
    // Outside axes, for example a duplicate inside module, the message names only the top-level
    // key the path starts with.
    if (path.first() != QLatin1String("axes") || path.size() < 2)
        return QCoreApplication::translate("ModuleConfig", "%1: the key \"%2\" is given twice").arg(path.first(), key);
    // The document was parsed from the same text the path came from, so the place in path.at(1)
    // indexes its axes array.
    const QJsonObject axis = root.value(QStringLiteral("axes")).toArray().at(path.at(1).toInt()).toObject();
    qint64 axisNumber = 0;
    // The axis is named by its own number where it has a whole one. Otherwise it is named by its
    // place counted from 1, so path place 1 gives "axis 2 in the list".
    const QString axisText = intOf(axis.value(QStringLiteral("axis")), &axisNumber)
        ? QCoreApplication::translate("ModuleConfig", "axis %1").arg(axisNumber)
        : QCoreApplication::translate("ModuleConfig", "axis %1 in the list").arg(path.at(1).toInt() + 1);
    // A path of two entries, or one not continuing into parameters, points at the axis object
    // itself.
    if (path.size() < 4 || path.at(2) != QLatin1String("parameters"))
        return QCoreApplication::translate("ModuleConfig", "%1: the key \"%2\" is given twice").arg(axisText, key);
    const int place = path.at(3).toInt();
    const QString role = axis.value(QStringLiteral("parameters")).toArray().at(place).toObject()
                             .value(QStringLiteral("role")).toString();
    // When role is the duplicated key, the role QJsonDocument kept is only one of the two, so the
    // parameter is named by its place instead.
    if (role.isEmpty() || key == QLatin1String("role"))
        return QCoreApplication::translate("ModuleConfig", "%1, parameter %2 in its list: the key \"%3\" is given twice")
            .arg(axisText, QString::number(place + 1), key);
    // For example, path {"axes", "1", "parameters", "0"} with axis number 3 and role speed yields
    // "axis 3, speed: the key ... is given twice".
    return QCoreApplication::translate("ModuleConfig", "%1, %2: the key \"%3\" is given twice").arg(axisText, role, key);
}

} // namespace

ModuleConfig ModuleConfig::forModule(const ModuleDescription& description, int address)
{
    ModuleConfig config;
    config.moduleName = description.name();
    config.family = description.family();
    config.moduleType = description.moduleType();
    config.firmwareName = description.firmwareName();
    config.firmwareVersion = description.firmwareVersion();
    config.address = address;
    return config;
}

QByteArray ModuleConfig::toJson() const
{
    // In the order a reader looks for things: what the file is, whose it is, its values.
    JsonText json;
    json.beginObject();
    json.field(QStringLiteral("format"), FormatName);
    json.field(QStringLiteral("version"), FormatVersion);
    json.field(QStringLiteral("saved"), saved.toUTC().toString(Qt::ISODate));
    json.key(QStringLiteral("module"));
    json.beginObject();
    json.field(QStringLiteral("name"), moduleName);
    json.field(QStringLiteral("family"), family);
    json.field(QStringLiteral("moduleType"), moduleType);
    json.field(QStringLiteral("firmware"), firmwareName);
    json.field(QStringLiteral("firmwareVersion"), firmwareVersion);
    json.field(QStringLiteral("address"), address);
    json.endObject();
    json.key(QStringLiteral("axes"));
    json.beginArray();
    // Consecutive values of one axis share an axis object, so axes 0, 0, 1 give two objects. The
    // start value of -1 matches no axis that fromJson accepts, so the first value opens an object.
    int axis = -1;
    for (const Value& v : values) {
        if (v.axis != axis) {
            if (axis >= 0) {
                json.endArray();
                json.endObject();
            }
            axis = v.axis;
            json.beginObject();
            json.field(QStringLiteral("axis"), axis);
            json.key(QStringLiteral("parameters"));
            json.beginArray();
        }
        json.beginObject();
        json.field(QStringLiteral("role"), v.role);
        json.field(QStringLiteral("number"), v.number);
        json.field(QStringLiteral("value"), v.value);
        json.endObject();
    }
    // Closes the last axis; with no values at all the output is "axes": [].
    if (axis >= 0) {
        json.endArray();
        json.endObject();
    }
    json.endArray();
    json.endObject();
    return json.text();
}

bool ModuleConfig::fromJson(const QByteArray& json, ModuleConfig* config, QString* error)
{
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parse);
    // Parsing comes first because DuplicateKey::find expects text that QJsonDocument has accepted.
    if (parse.error != QJsonParseError::NoError) {
        *error = tr("not a configuration file: %1 at byte %2").arg(parse.errorString()).arg(parse.offset);
        return false;
    }
    // A root that is not an object gives an empty object here, which then fails the format check.
    const QJsonObject root = document.object();
    DuplicateKey duplicate;
    if (DuplicateKey::find(json, &duplicate)) {
        *error = duplicateText(root, duplicate);
        return false;
    }
    if (root.value(QStringLiteral("format")).toString() != FormatName) {
        *error = tr("not a configuration file: its format is not \"%1\"").arg(FormatName);
        return false;
    }
    qint64 version = 0;
    // A version of 0 or below is refused like a missing one, and only versions up to FormatVersion
    // are read.
    if (!intOf(root.value(QStringLiteral("version")), &version) || version < 1) {
        *error = tr("the format version is missing or not a whole number");
        return false;
    }
    if (version > FormatVersion) {
        *error = tr("format version %1 is newer than this program reads (%2)").arg(version).arg(FormatVersion);
        return false;
    }
    ModuleConfig c;
    const QJsonObject module = root.value(QStringLiteral("module")).toObject();
    c.moduleName = module.value(QStringLiteral("name")).toString();
    c.family = module.value(QStringLiteral("family")).toString();
    c.firmwareName = module.value(QStringLiteral("firmware")).toString();
    qint64 n = 0;
    if (c.moduleName.isEmpty() || c.family.isEmpty() || !intOf(module.value(QStringLiteral("moduleType")), &n)) {
        *error = tr("the module's name, family or type is missing");
        return false;
    }
    c.moduleType = int(n);
    // firmwareVersion and address are optional. When they are absent or not whole, they keep the
    // defaults of 0 and 1.
    if (intOf(module.value(QStringLiteral("firmwareVersion")), &n))
        c.firmwareVersion = int(n);
    if (intOf(module.value(QStringLiteral("address")), &n))
        c.address = int(n);
    // A missing or unparsable date leaves saved invalid rather than failing the read.
    c.saved = QDateTime::fromString(root.value(QStringLiteral("saved")).toString(), Qt::ISODate);

    const QJsonValue axesValue = root.value(QStringLiteral("axes"));
    if (!axesValue.isArray()) {
        *error = tr("the list of axes is missing");
        return false;
    }
    for (const QJsonValue& axisValue : axesValue.toArray()) {
        const QJsonObject axis = axisValue.toObject();
        qint64 axisNumber = 0;
        // Keeps the axis within one byte, the width that commands give the motor bank.
        if (!intOf(axis.value(QStringLiteral("axis")), &axisNumber) || axisNumber < 0 || axisNumber > 255
            || !axis.value(QStringLiteral("parameters")).isArray()) {
            *error = tr("an axis without a number or without parameters");
            return false;
        }
        for (const QJsonValue& pValue : axis.value(QStringLiteral("parameters")).toArray()) {
            const QJsonObject p = pValue.toObject();
            Value v;
            v.axis = int(axisNumber);
            v.role = p.value(QStringLiteral("role")).toString();
            qint64 number = -1;
            // The value must fit an int even though it is held as qint64, because intOf enforces
            // int's range.
            if (v.role.isEmpty() || !intOf(p.value(QStringLiteral("value")), &v.value)
                || !intOf(p.value(QStringLiteral("number")), &number)) {
                *error = tr("axis %1: a parameter without a role, number or whole value").arg(axisNumber);
                return false;
            }
            v.number = int(number);
            // Compares against every axis object read so far, so two axis objects both numbered 0
            // that repeat a role are refused too.
            for (const Value& earlier : qAsConst(c.values)) {
                if (earlier.axis == v.axis && earlier.role == v.role) {
                    *error = tr("axis %1: %2 is given twice").arg(axisNumber).arg(v.role);
                    return false;
                }
            }
            c.values.append(v);
        }
    }
    *config = c;
    return true;
}

bool ModuleConfig::load(const QString& path, ModuleConfig* config, QString* error)
{
    QByteArray json;
    QString fault;
    // The reader's fault text is kept and wrapped together with the native form of the path.
    if (!RegularFile::read(path, &json, &fault)) {
        *error = tr("configuration file %1 cannot be read: %2").arg(QDir::toNativeSeparators(path), fault);
        return false;
    }
    if (!fromJson(json, config, &fault)) {
        *error = tr("configuration file %1: %2").arg(QDir::toNativeSeparators(path), fault);
        return false;
    }
    return true;
}

bool ModuleConfig::save(const QString& path, QString* error) const
{
    QString fault;
    // Checked before anything is opened, so a path that may not be written fails without being
    // touched.
    if (!RegularFile::mayWrite(path, &fault)) {
        *error = tr("configuration file %1 cannot be written: %2").arg(QDir::toNativeSeparators(path), fault);
        return false;
    }
    QSaveFile file(path);
    const QByteArray json = toJson();
    // QSaveFile writes to a temporary file that commit puts in place of the target. A short write
    // skips commit, so the temporary file is discarded.
    if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size() || !file.commit()) {
        *error = tr("configuration file %1 cannot be written: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}
