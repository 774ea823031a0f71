#include "Journal.h"

#include "HostText.h"

#include "HostLog.h"
#include "RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether the file of this size ends in a line break. A run that died in the middle of
// a row (a full disk, a crash before this code) left it open.
bool endsLine(int fd, qint64 size)
{
    char last = '\n';
    return size == 0 || ::pread(fd, &last, 1, off_t(size - 1)) != 1 || last == '\n';
}

// Appends the bytes in one write. Should that write be cut short (a full disk, a file-size
// limit), what got in is taken back, so no half row is left for the next row to glue
// onto; but only while it is still the file's end, so another run's row is never cut.
bool appendWhole(int fd, const QByteArray& bytes, QString* fault)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        *fault = QString::fromLocal8Bit(std::strerror(n < 0 ? errno : ENOSPC));
        if (done > 0) {
            const off_t end = ::lseek(fd, 0, SEEK_CUR);
            struct stat status = {};
            const bool stillTheEnd = end >= done && ::fstat(fd, &status) == 0 && status.st_size == end;
            if (stillTheEnd && ::ftruncate(fd, end - done) != 0) {
                // The part stays; the next row ends it before starting its own.
            }
        }
        return false;
    }
    return true;
}

} // namespace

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
    const JournalEntry* previous = m_entries.isEmpty() ? nullptr : &m_entries.last();
    const bool carriesOn = m_stepOpen && previous && entry.fromPage && previous->fromPage
        && entry.kind == JournalEntry::Kind::Write && previous->kind == JournalEntry::Kind::Write
        && entry.key() == previous->key() && entry.axis == previous->axis && entry.number == previous->number
        && previous->time.msecsTo(entry.time) < m_stepPauseMs;
    entry.step = carriesOn ? previous->step : entry.id;
    m_stepOpen = true;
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
    // Taking back a step's first value takes back the whole step.
    if (entry.undoOf > 0 && entry.outcome() == JournalEntry::Outcome::Taken) {
        for (int id : stepOf(entry.undoOf))
            m_undone.insert(id);
    }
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
    // meanwhile; nothing before it is rewritten. Opened for reading too, to see how the
    // file ends.
    QFile file(*path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered)) {
        *error = tr("the journal of writes cannot be kept: %1 cannot be opened (%2)")
                     .arg(QDir::toNativeSeparators(*path), file.errorString());
        return false;
    }
    const qint64 size = file.size();
    QByteArray bytes = entry.csvRow();
    if (size == 0)
        bytes.prepend(JournalEntry::csvHeader());
    else if (!endsLine(file.handle(), size))
        bytes.prepend('\n');
    if (!appendWhole(file.handle(), bytes, &fault)) {
        *error = tr("the journal of writes cannot be kept: %1 cannot be written (%2)")
                     .arg(QDir::toNativeSeparators(*path), fault);
        return false;
    }
    return true;
}

QList<int> Journal::stepOf(int id) const
{
    int step = 0;
    for (const JournalEntry& e : m_entries) {
        if (e.id == id)
            step = e.step;
    }
    QList<int> ids;
    for (const JournalEntry& e : m_entries) {
        if (step > 0 && e.step == step)
            ids.append(e.id);
    }
    return ids;
}

JournalEntry Journal::lastUndoable(const JournalEntry::ModuleKey& module) const
{
    for (int i = m_entries.size() - 1; i >= 0; --i) {
        const JournalEntry& e = m_entries.at(i);
        if (e.kind != JournalEntry::Kind::Write || !(e.key() == module) || e.undoOf != 0 || !e.changedModule()
            || m_undone.contains(e.id))
            continue;
        int first = i;
        while (first > 0 && m_entries.at(first).id != e.step)
            --first;
        if (!m_entries.at(first).beforeKnown)
            continue;
        JournalEntry step = m_entries.at(first);
        step.written = e.written;
        return step;
    }
    return JournalEntry();
}

JournalEntry Journal::lastChangeInFile(const JournalEntry::ModuleKey& module, QString* error)
{
    JournalEntry last;
    QFile file(filePath());
    if (!file.exists())
        return last;
    if (!file.open(QIODevice::ReadOnly)) {
        *error = tr("the journal of writes %1 cannot be read (%2)")
                     .arg(QDir::toNativeSeparators(file.fileName()), file.errorString());
        return last;
    }
    // Read to the end: the newest row is the last one of the module.
    while (!file.atEnd()) {
        QByteArray row = file.readLine();
        while (row.endsWith('\n') || row.endsWith('\r'))
            row.chop(1);
        JournalEntry e;
        QString status;
        if (JournalEntry::fromCsvRow(row, &e, &status) && e.key() == module && e.beforeKnown
            && status == JournalEntry::takenStatusText())
            last = e;
    }
    return last;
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

QString Journal::writtenSince(int mark) const
{
    int written = 0;
    QStringList unconfirmed;
    QStringList storesInDoubt;
    for (const JournalEntry& entry : m_entries) {
        // Refused ones and ones never sent did not change a module; a restore brought
        // back what the module had stored, which is no write of the run's.
        if (entry.id <= mark || !entry.changedModule() || entry.kind == JournalEntry::Kind::Restore)
            continue;
        if (entry.kind == JournalEntry::Kind::Write)
            ++written;
        if (entry.outcome() == JournalEntry::Outcome::Taken)
            continue;
        const QString text = QStringLiteral("%1 %2.%3=%4 (%5)")
                                 .arg(HostText::moduleAt(entry.module, entry.address))
                                 .arg(entry.axis)
                                 .arg(entry.role)
                                 .arg(entry.written)
                                 .arg(entry.shownStatus());
        if (entry.kind == JournalEntry::Kind::Store)
            storesInDoubt.append(text);
        else
            unconfirmed.append(text);
    }
    QStringList parts;
    if (written > 0 && unconfirmed.isEmpty())
        parts.append(tr("%n value(s) written and confirmed", nullptr, written));
    else if (written > 0)
        parts.append(tr("%n value(s) written, %1 of them not confirmed: %2", nullptr, written)
                         .arg(unconfirmed.size())
                         .arg(unconfirmed.join(QStringLiteral("; "))));
    if (!storesInDoubt.isEmpty())
        parts.append(tr("%n store(s) not confirmed: %1", nullptr, storesInDoubt.size())
                         .arg(storesInDoubt.join(QStringLiteral("; "))));
    return parts.join(QStringLiteral("; "));
}


QString Journal::unstoredSince(int mark) const
{
    int unstored = 0;
    for (int i = 0; i < m_entries.size(); ++i) {
        const JournalEntry& written = m_entries.at(i);
        if (written.id <= mark || written.kind != JournalEntry::Kind::Write || !written.changedModule())
            continue;
        bool stored = false;
        for (int j = i + 1; j < m_entries.size() && !stored; ++j) {
            const JournalEntry& later = m_entries.at(j);
            // Stored after, or the stored value brought back over it.
            stored = later.kind != JournalEntry::Kind::Write && later.key() == written.key()
                && later.axis == written.axis && later.number == written.number && later.check().isTaken();
        }
        if (!stored)
            ++unstored;
    }
    if (unstored == 0)
        return QString();
    return tr("%n value(s) written are in the working memory only: a module switched off starts again with its "
              "stored values (--store stores them)",
              nullptr, unstored);
}
