#pragma once

#include "Parameter.h"
#include "ParameterText.h"
#include "WriteCheck.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QMetaType>
#include <QString>

// One write the host made to a module, as the journal keeps it: when, where, what, the
// value before and the value written, and what came of it, after the read-back where the
// host read the value back. A store of a value in the module's permanent memory is an
// entry too: the value stored, the store's answer, and the read after restoring it that
// checked it, by the same rule; and so is a restore of a working value from it: the
// value the module holds after it (the written value), the restore's answer, and the
// read that found it.
class JournalEntry
{
    Q_DECLARE_TR_FUNCTIONS(JournalEntry)
public:
    enum class Kind { Write, Store, Restore };

    // What came of a write, by the rule every writer goes by (WriteCheck).
    using Outcome = WriteCheck::Outcome;

    // Which module the journal means: the same line, address and module type.
    struct ModuleKey
    {
        QString line;
        int address = 0;
        QString module;
        bool operator==(const ModuleKey& other) const
        {
            return address == other.address && line == other.line && module == other.module;
        }
    };

    // This run's number of the entry, from 1; 0 before the journal took it.
    int id = 0;
    Kind kind = Kind::Write;
    // When the module answered the write.
    QDateTime time;
    // The port's path, or the simulated line's name ("simulated Cedar-2").
    QString line;
    int address = 0;
    // The module's type name, e.g. Cedar-2.
    QString module;
    int axis = 0;
    // The axis controller's name of the parameter, e.g. runCurrent.
    QString role;
    // The parameter's description record (name, unit, choices, factor), for showing its
    // values; empty when the module's description has no parameter of that number.
    Parameter parameter;
    int number = -1;
    bool beforeKnown = false;
    qint64 before = 0;
    qint64 written = 0;
    // The status of the write's answer (100: taken; see Command::Status).
    int writeStatus = 100;
    // The status of the read that checked it, -1 when the host did not read it back,
    // and the value that read found.
    int readBackStatus = -1;
    qint64 readBack = 0;
    // The id of the entry this write undid (Edit ▸ Undo), 0 for any other write.
    int undoOf = 0;
    // Written by a page (its bound editor, mostly) and so read back by the journal's
    // watch, not by a writer that checks it: only such writes run together into one Undo
    // step. Kept in this run's journal, not in the file.
    bool fromPage = false;
    // The id of the first entry of the Undo step this one belongs to: its own id, unless
    // it carries on a page's run of writes to the same parameter (Journal::record). Kept
    // in this run's journal, not in the file.
    int step = 0;

    ModuleKey key() const { return {line, address, module}; }
    // The description's name of the parameter, e.g. "Run current", or else its role.
    QString parameterName() const { return parameter.name.isEmpty() ? role : ParameterText::name(parameter); }
    // What came of the write, from its answer and its read-back.
    WriteCheck check() const { return {written, writeStatus, readBackStatus, readBack}; }
    Outcome outcome() const { return check().outcome(); }
    // Whether the module may hold the value written now, so that writing the value before
    // back undoes something.
    bool changedModule() const { return check().changedModule(); }

    // The journal file's first line and one line of it, each ending in a line break.
    static QByteArray csvHeader();
    QByteArray csvRow() const;
    // A row of the file read back, without its line break: what the file keeps of the
    // entry (no id, no parameter record, no number), and the status as the file words
    // it in *status. False for a row that is not one (the header, a row a crashed run
    // left half written).
    static bool fromCsvRow(const QByteArray& row, JournalEntry* entry, QString* status);
    // The file's status of a write the module answered as taken and that read back as
    // written (or was not read back): what statusText() says of it.
    static QString takenStatusText();
    // The status as the file keeps it: a few English words that stay the same whatever
    // the language of the program ("taken", "not taken (read-only)", "reads back 12").
    QString statusText() const;
    // The same in the program's language, for the window.
    QString shownStatus() const;

    // The line a command-line run prints for a value it wrote. Every such line is made
    // here: the module, the axis, the parameter's name from its description, and the
    // value before and after, raw.
    QString reportLine() const;
    // The line the window shows for it, naming the module as the window does
    // ("Cedar-2 at 5"): "Cedar-2 at 5, axis 0: Run current 128 → 150 written", or why the
    // value was not.
    QString shownLine(const QString& moduleName) const;

    // The time as the file keeps it: ISO 8601 in UTC with milliseconds, e.g.
    // 2026-12-13T10:04:05.120Z.
    QString timeText() const;
};

Q_DECLARE_METATYPE(JournalEntry)
