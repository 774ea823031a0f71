/*
 * Reads every description file of one folder into a list, keeping each file that fails to load
 * beside its message, and turns a name the user gives into one description. find() tries, in turn,
 * the default family for an empty name, a file path, a description or file name, a broken file's
 * message and lastly a family. findByType() picks by the type and firmware a module reported.
 * offered(), names() and listing() share one filter on test-only descriptions. load() clears all
 * three lists and sets the folder that the lookups and their messages use, so it runs before them.
 */
#include "ModuleCatalog.h"

#include "BuildTree.h"
#include "HostText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
// The family an empty module name asks find() for.
const QString defaultFamily = QStringLiteral("Maple");
}

QString ModuleCatalog::defaultFolder()
{
    // The same place relative to the program in the build tree and in an installed tree.
    return QDir::cleanPath(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(STEPPER_DESCRIPTIONS_SUBDIR)));
}

bool ModuleCatalog::load(const QString& given, QString* error)
{
    const QString folder = given.isEmpty() ? defaultFolder() : given;
    m_modules.clear();
    m_errors.clear();
    m_brokenFiles.clear();
    QDir dir(folder);
    // The lists are already cleared here, so a failed load leaves no modules at all.
    if (!dir.exists()) {
        *error = QStringLiteral("module folder %1 does not exist").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    // Only a folder with no description files of its own falls through to its "descriptions"
    // sub-folder; a folder that has files is read as it is.
    if (ModuleDescription::descriptionFiles(dir.path()).isEmpty()
        && dir.exists(QStringLiteral("descriptions")))
        dir.cd(QStringLiteral("descriptions"));
    // Kept absolute, so the messages of find() and findByType() name the full path.
    m_folder = dir.absolutePath();
    // A broken file appends to m_errors and m_brokenFiles together, so index i of one belongs to
    // index i of the other; find() depends on this pairing.
    for (const QString& file : ModuleDescription::descriptionFiles(m_folder)) {
        QString message;
        const ModuleDescription d = ModuleDescription::load(file, &message);
        if (d.isValid()) {
            m_modules.append(d);
        } else {
            m_errors.append(message);
            m_brokenFiles.append(file);
        }
    }
    return true;
}

// Description names are checked across every module before any file name, so a name match in a
// later file beats a file-name match in an earlier one. completeBaseName drops only the last
// suffix: "a.b.json" gives "a.b".
const ModuleDescription* ModuleCatalog::byName(const QString& name) const
{
    for (const ModuleDescription& d : m_modules) {
        if (d.name() == name)
            return &d;
    }
    for (const ModuleDescription& d : m_modules) {
        if (QFileInfo(d.filePath()).completeBaseName() == name)
            return &d;
    }
    return nullptr;
}

const ModuleDescription* ModuleCatalog::byFamily(const QString& family) const
{
    // The module that shows most of the family's page: most parameters, then most axes;
    // on a tie the first file wins, so the choice is the same on every run.
    const ModuleDescription* richest = nullptr;
    for (const ModuleDescription& d : m_modules) {
        if (d.family().compare(family, Qt::CaseInsensitive) != 0)
            continue;
        // For example, A with 10 parameters and 2 axes loses to B with 10 and 4, and both lose to
        // C with 12 parameters and 1 axis. The family comparison ignores case, and null comes back
        // when no module has the family.
        if (!richest || d.parameters().size() > richest->parameters().size()
            || (d.parameters().size() == richest->parameters().size() && d.axisCount() > richest->axisCount()))
            richest = &d;
    }
    return richest;
}

ModuleDescription ModuleCatalog::find(const QString& name, QString* error) const
{
    if (name.isEmpty()) {
        if (const ModuleDescription* d = byFamily(defaultFamily))
            return *d;
        if (!m_modules.isEmpty())
            return m_modules.first();
        *error = QStringLiteral("no usable module description in %1").arg(QDir::toNativeSeparators(m_folder));
        return ModuleDescription();
    }

    // A file of its own: loaded as it is, so its faults are reported, not skipped.
    const QFileInfo file(name);
    // Tested before any lookup by name, so a name ending in ".json" or holding a '/' is never
    // looked up as a module in the folder.
    if (isFileName(name)) {
        // Anything else that is there is loaded, so that it is refused for what it is.
        if (!file.exists()) {
            *error = QStringLiteral("module description file %1 does not exist").arg(QDir::toNativeSeparators(name));
            return ModuleDescription();
        }
        // Errors come from ModuleDescription::load itself, unlike a broken file in the folder,
        // whose message load() stored.
        return ModuleDescription::load(file.filePath(), error);
    }

    if (const ModuleDescription* d = byName(name))
        return *d;
    // The module may be the one whose file is broken: say so rather than "unknown".
    for (int i = 0; i < m_brokenFiles.size(); ++i) {
        if (QFileInfo(m_brokenFiles.at(i)).completeBaseName() == name) {
            *error = m_errors.at(i);
            return ModuleDescription();
        }
    }
    if (const ModuleDescription* d = byFamily(name))
        return *d;

    *error = QStringLiteral("unknown module \"%1\" in %2 (see --list-modules)")
                 .arg(name, QDir::toNativeSeparators(m_folder));
    return ModuleDescription();
}

bool ModuleCatalog::isFileName(const QString& name)
{
    // "Cedar.JSON" and "dir/cedar" count as file names; "cedar" does not.
    return name.endsWith(QLatin1String(".json"), Qt::CaseInsensitive) || name.contains(QLatin1Char('/'));
}

QList<ModuleDescription> ModuleCatalog::offered() const
{
    // When BuildTree::holdsProgram() is true, test-only descriptions are offered as well.
    if (BuildTree::holdsProgram())
        return m_modules;
    QList<ModuleDescription> offered;
    for (const ModuleDescription& d : m_modules) {
        if (!d.isTestOnly())
            offered.append(d);
    }
    return offered;
}

QStringList ModuleCatalog::names() const
{
    QStringList names;
    for (const ModuleDescription& d : offered())
        names.append(d.name());
    return names;
}

QStringList ModuleCatalog::listing() const
{
    QStringList lines;
    for (const ModuleDescription& d : offered()) {
        // The two-string arg fills %1 and %2 at once; the later calls then fill %3 and %4 with the
        // variant and the axis count.
        lines.append(QStringLiteral("%1\t%2\t%3\t%4").arg(d.name(), d.family()).arg(d.variant()).arg(d.axisCount()));
    }
    return lines;
}

ModuleDescription ModuleCatalog::findByType(int moduleType, int firmwareVersion, QString* error) const
{
    const ModuleDescription* best = nullptr;
    // Ranks a over b: a matching firmware version first, then more parameters, then a shorter
    // name. With firmware 7, one description for firmware 7 with 20 parameters beats one for
    // firmware 5 with 30.
    auto better = [firmwareVersion](const ModuleDescription& a, const ModuleDescription& b) {
        const bool aFirmware = a.firmwareVersion() == firmwareVersion;
        const bool bFirmware = b.firmwareVersion() == firmwareVersion;
        if (aFirmware != bFirmware)
            return aFirmware;
        if (a.parameters().size() != b.parameters().size())
            return a.parameters().size() > b.parameters().size();
        return a.name().size() < b.name().size();
    };
    // better() is strict, so on a full tie the earlier file keeps its place.
    for (const ModuleDescription& d : m_modules) {
        if (d.moduleType() == moduleType && (!best || better(d, *best)))
            best = &d;
    }
    if (best)
        return *best;
    *error = QStringLiteral("no module description in %1 has module type %2 (firmware version %3)")
                 .arg(QDir::toNativeSeparators(m_folder))
                 .arg(moduleType)
                 .arg(HostText::firmwareVersion(firmwareVersion, QStringLiteral("none")));
    return ModuleDescription();
}
