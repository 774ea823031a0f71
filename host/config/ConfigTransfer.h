#pragma once

#include "ModuleConfig.h"
#include "ModuleDescription.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class KAVIModuleInterface;

namespace Model {
class KAVIParameter;
}

// Moves a module's settings between the module and a configuration file: reads them,
// compares them with a file, and writes a file's values to the module, each one read
// back. Whatever it reports as the module's is what the module answered.
class ConfigTransfer : public QObject
{
    Q_OBJECT
public:
    struct Difference
    {
        int axis = 0;
        QString role;
        QString unit;
        qint64 fileValue = 0;
        bool moduleKnown = false;
        qint64 moduleValue = 0;
        int status = 0; // why the module's value is not known
    };
    // A value that did not take: what was wanted, what the module holds, if known.
    struct Failure
    {
        int axis = 0;
        QString role;
        qint64 wanted = 0;
        bool heldKnown = false;
        qint64 held = 0;
        int status = 0;
    };
    using Progress = std::function<void(int done, int total)>;

    ConfigTransfer(KAVIModuleInterface* module, int address, QObject* parent = nullptr);

    // Reads every parameter the user may write; false, and nothing in *config, when any
    // read failed.
    bool read(ModuleConfig* config, QString* error);
    // The whole file against this module, before anything is written: the format was
    // checked on loading; here the family, the module type, and every role (it exists
    // on this module and may be written) and value (within the description's range).
    bool check(const ModuleConfig& config, QString* error) const;
    // Reads the module's value of every parameter in the file and lists those that are
    // not the file's. *unread counts the values that could not be read; those are
    // listed too, as not known.
    QList<Difference> compare(const ModuleConfig& config, int* unread);
    // Writes every difference and reads each back; returns what did not take.
    QList<Failure> apply(const QList<Difference>& differences, const Progress& progress = Progress());

    // The parameters a configuration holds: those the user may write and read.
    static bool isConfigurable(const Model::KAVIParameter* p);

private:
    Model::KAVIParameter* parameter(int axis, const QString& role) const;
    // Reads the parameters and waits for every answer.
    void readAll(const QList<Model::KAVIParameter*>& parameters);

    KAVIModuleInterface* m_module;
    int m_address;
};
