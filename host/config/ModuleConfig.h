#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

class ModuleDescription;

// A module's settings as a configuration file: what module they came from and, per axis, the raw value
// of every parameter the user may write. A file of a newer format version, a truncated or
// malformed one is refused whole; a value is never guessed.
class ModuleConfig
{
public:
    static const QString FormatName;
    // Raised whenever a reader of an older version could misread a newer file.
    static constexpr int FormatVersion = 1;

    struct Value
    {
        int axis = 0;
        QString role;
        int number = -1;
        qint64 value = 0;
    };

    QString moduleName;
    QString family;
    int moduleType = 0;
    QString firmwareName;
    int firmwareVersion = 0;
    int address = 1;
    QDateTime saved;
    QList<Value> values;

    // The module a description describes, at an address, with no values yet.
    static ModuleConfig forModule(const ModuleDescription& description, int address);

    QByteArray toJson() const;
    static bool fromJson(const QByteArray& json, ModuleConfig* config, QString* error);

    // Reads a file; false with one line naming the file and its first fault.
    static bool load(const QString& path, ModuleConfig* config, QString* error);
    // Writes the whole file or nothing: a half-written file never replaces a good one.
    bool save(const QString& path, QString* error) const;
};
