#include "Journal.h"

#include "HostLog.h"
#include "RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

Journal* Journal::instance()
{
    // Made on first use and kept to the end of the process: it outlives the application
    // object, and so is never torn down after it.
    static Journal* const journal = new Journal;
    return journal;
}

QString Journal::filePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/journal.csv");
}

int Journal::record(JournalEntry entry)
{
    entry.id = ++m_lastId;
    QString path;
    QString error;
    if (append(entry, &path, &error)) {
        m_lastError.clear();
    } else {
        m_lastError = error;
        // Said once per file: a run that writes a whole configuration does not say it
        // for every value.
        if (!m_warned.contains(path)) {
            m_warned.insert(path);
            qCWarning(lcHostJournal).noquote() << error;
        }
    }
    if (entry.undoOf > 0 && entry.outcome() == JournalEntry::Outcome::Taken)
        m_undone.insert(entry.undoOf);
    m_entries.append(entry);
    emit recorded(entry);
    return entry.id;
}

bool Journal::append(const JournalEntry& entry, QString* path, QString* error)
{
    *path = filePath();
    if (path->isEmpty()) {
        *error = tr("the journal of writes cannot be kept: there is no folder for the user's data");
        return false;
    }
    const QString folder = QFileInfo(*path).absolutePath();
    if (!QDir().mkpath(folder)) {
        *error = tr("the journal of writes cannot be kept: the folder %1 cannot be made")
                     .arg(QDir::toNativeSeparators(folder));
        return false;
    }
    QString fault;
    if (!RegularFile::mayWrite(*path, &fault)) {
        *error = tr("the journal of writes cannot be kept: %1 cannot be written (%2)")
                     .arg(QDir::toNativeSeparators(*path), fault);
        return false;
    }
    // Appended in one write to the end of the file, whatever another run appended
    // meanwhile; nothing before it is rewritten.
    QFile file(*path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        *error = tr("the journal of writes cannot be kept: %1 cannot be opened (%2)")
                     .arg(QDir::toNativeSeparators(*path), file.errorString());
        return false;
    }
    const QByteArray bytes = (file.size() == 0 ? JournalEntry::csvHeader() : QByteArray()) + entry.csvRow();
    if (file.write(bytes) != bytes.size()) {
        *error = tr("the journal of writes cannot be kept: %1 cannot be written (%2)")
                     .arg(QDir::toNativeSeparators(*path), file.errorString());
        return false;
    }
    return true;
}

JournalEntry Journal::lastUndoable(const JournalEntry::ModuleKey& module) const
{
    for (int i = m_entries.size() - 1; i >= 0; --i) {
        const JournalEntry& e = m_entries.at(i);
        if (e.key() == module && e.undoOf == 0 && e.beforeKnown && e.changedModule() && !m_undone.contains(e.id))
            return e;
    }
    return JournalEntry();
}

QList<JournalEntry> Journal::entriesAfter(int id, const JournalEntry::ModuleKey& module) const
{
    QList<JournalEntry> newer;
    for (const JournalEntry& e : m_entries) {
        if (e.id > id && e.key() == module)
            newer.append(e);
    }
    return newer;
}
