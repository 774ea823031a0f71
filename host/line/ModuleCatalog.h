#pragma once

#include "ModuleDescription.h"

#include <QList>
#include <QString>
#include <QStringList>

// The module descriptions of one folder, and how a name given by the user finds one.
class ModuleCatalog
{
public:
    // The descriptions shipped with the program; a folder holding a "descriptions"
    // sub-folder works too.
    static QString defaultFolder();

    // Reads every description file of a folder (empty: defaultFolder()). Broken files are
    // kept as errors, each naming its file, so one bad file neither hides the others nor
    // goes unmentioned.
    bool load(const QString& folder, QString* error);

    QString folder() const { return m_folder; }
    const QList<ModuleDescription>& modules() const { return m_modules; }
    const QStringList& errors() const { return m_errors; }

    // Finds a module: by description name, then by file name, then by family (its module
    // with the most parameters). A path to a description file loads that file. The empty
    // name asks for the default module: the richest Maple one, or the first there is.
    ModuleDescription find(const QString& name, QString* error) const;

    // The description of a module that reported its type and firmware version: of those
    // with its type, one for its firmware version if there is one, the richest (most
    // parameters), then the shortest name, which is the family's plain module.
    ModuleDescription findByType(int moduleType, int firmwareVersion, QString* error) const;

    // A name that stands for a description file rather than a module in the folder.
    static bool isFileName(const QString& name);

    // The modules offered to the user to list and to choose from: all of them where the
    // program runs from its build tree, elsewhere all but those made only for tests. Any
    // of them is still found by name.
    QList<ModuleDescription> offered() const;
    // One line per module offered: name, family, variant and axes, separated by tabs.
    QStringList listing() const;
    // The names of the modules offered.
    QStringList names() const;

private:
    const ModuleDescription* byName(const QString& name) const;
    const ModuleDescription* byFamily(const QString& family) const;

    QString m_folder;
    QList<ModuleDescription> m_modules;
    QStringList m_errors;
    QStringList m_brokenFiles;
};
