#pragma once

#include "JournalEntry.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

// The journal of every write the host makes to a module, in this process and before:
// each is appended as one line to journal.csv in the user's data folder
// (QStandardPaths::AppDataLocation, so under $XDG_DATA_HOME/settings-host when that is
// set), and this run's are kept for the window. Appending never touches the lines
// already there, and a row goes in whole or not at all: one a crashed run left open is
// ended before the next. A file that cannot be written (a full disk, a file-size limit)
// is said once, in the host.journal log category, and the write it was about goes on as
// if nothing had happened; main() ignores SIGXFSZ so that a limit is an error here and
// not the end of the process.
//
// One journal serves the whole process; every module connection hands its writes to it
// (WriteWatch).
class Journal : public QObject
{
    Q_OBJECT
public:
    static Journal* instance();
    // Where the journal is written: asked at each write, so it follows the environment.
    static QString filePath();

    // Numbers the entry, appends it to the file and keeps it; returns its id.
    //
    // Every write is a row of its own, but a spin box pressed five times is one edit to
    // the user: a page's write joins the Undo step of the row just before it when that
    // is a page's write to the same parameter of the same module and axis, answered
    // less than the step pause before, and no step ended in between (endStep()).
    int record(JournalEntry entry);

    // How long a pause between two writes of a page ends their Undo step: 2 s unless set.
    void setStepPause(int ms) { m_stepPauseMs = ms; }
    int stepPause() const { return m_stepPauseMs; }
    // The next write starts an Undo step of its own: the editor lost the focus, or its
    // module went away.
    void endStep() { m_stepOpen = false; }
    // The ids of the entries of the entry's Undo step, oldest first; empty when this run's
    // journal has no such entry.
    QList<int> stepOf(int id) const;

    // This run's entries, oldest first.
    const QList<JournalEntry>& entries() const { return m_entries; }
    // The id of the newest entry, 0 before the first; and the module's entries newer than
    // an id, oldest first: what a run wrote to it since it took note of lastId().
    int lastId() const { return m_lastId; }
    QList<JournalEntry> entriesAfter(int id, const JournalEntry::ModuleKey& module) const;
    // The newest change of the module that Edit ▸ Undo would take back: the newest Undo
    // step with a write that may have changed the module, not itself an undo, and not
    // undone yet, whose first write's value before is known. It is that first entry, with
    // the value the step's newest write wrote: taking it back takes back the whole step.
    // Its id is 0 when there is none.
    JournalEntry lastUndoable(const JournalEntry::ModuleKey& module) const;
    // The newest write to the module in the journal file, this run's and those before,
    // that the module took and whose value before is known: what --undo takes back. Its
    // time is invalid when there is none; *error says why the file could not be read
    // (a file not there yet holds no change, which is not an error).
    static JournalEntry lastChangeInFile(const JournalEntry::ModuleKey& module, QString* error);
    // What a run that took note of lastId() wrote since, in words for its last line: the
    // values written that may have changed a module and those of them not confirmed, and
    // the stores that may or may not have been carried out. Empty when nothing.
    QString writtenSince(int mark) const;
    // The values a run wrote since it took note of lastId() that may have changed a
    // module and were not stored after, in words for the last line of a run that ends
    // with them in the modules' working memory only; empty when there are none.
    QString unstoredSince(int mark) const;

    bool isUndone(int id) const { return m_undone.contains(id); }
    // Whether the entry's outcome was told to the user (printed by the run that wrote
    // it), so that a run cut short tells only the rest.
    void markReported(int id) { m_reported.insert(id); }
    bool isReported(int id) const { return m_reported.contains(id); }

    // Why the last write to the file failed; empty after one that worked.
    QString lastError() const { return m_lastError; }

signals:
    void recorded(const JournalEntry& entry);

private:
    Journal() = default;
    bool append(const JournalEntry& entry, QString* path, QString* error);

    QList<JournalEntry> m_entries;
    QSet<int> m_undone;
    QSet<int> m_reported;
    QSet<QString> m_warned;
    QString m_lastError;
    int m_lastId = 0;
    int m_stepPauseMs = 2000;
    bool m_stepOpen = false;
};
