#pragma once

#include "JournalEntry.h"
#include "WriteCheck.h"

#include <QList>
#include <QObject>
#include <QPointer>

class Command;
class CommandHandler;
class ModuleConnection;
namespace Model {
class KAVIParameter;
}

// Journals every write to one module. Every request to a module, whoever makes it (a
// page's bound editor or its own code, a configuration being applied, --set, Undo),
// goes through the module's command channel; this hears each answer there, so no write
// can pass unjournaled and nobody who writes has to remember to tell the journal.
//
// A write is journaled once it is known what came of it, by the one rule for a write
// that took: a write the host checks (WriteJob: an apply, --set, Undo) when its writer
// says so, with the read that checked it (checked()); any other (a page's bound editor)
// is checked here the same way, by a read of the parameter asked once the write's
// answer came (or did not); one the module refused, or that never went out, is
// journaled as it is. The value
// before is what the host knew the module held right before the write was answered,
// when it knew it.
class WriteWatch : public QObject
{
    Q_OBJECT
public:
    // Made before the connection's module model: it hears each answer before the model
    // takes it in, while the model still holds the value before.
    WriteWatch(ModuleConnection* connection, CommandHandler* handler, unsigned char address);
    ~WriteWatch() override;

    // How the journal names a connection's module.
    static JournalEntry::ModuleKey keyOf(const ModuleConnection* connection);

    // The next write of this value to this parameter of this module undoes the journal's
    // entry undone (Edit ▸ Undo); the journal marks the entry undone once it took.
    void expectUndo(int axis, int number, qint64 value, int undone);
    // The undo's write never reached the channel: no later write is taken for it.
    void forgetUndo(int undone);
    // The next write of this value to this parameter is checked by its writer, who says
    // what came of it with checked(): it is journaled then, not when its answer comes.
    void expectCheck(int axis, int number, qint64 value);
    // What came of a write announced with expectCheck(), by the one rule for a write
    // that took; its journal entry is written now.
    void checked(int axis, int number, const WriteCheck& check);
    // What came of a store of check.written in the module's permanent memory: its
    // answer, and the read after restoring it that checked it. Journaled at once.
    void stored(int axis, int number, const WriteCheck& check);
    // What came of a restore of the working value from the permanent memory: its answer,
    // and the read after it (check.written is what that read found). before is what the
    // host knew the module held before it, if anything. Journaled at once.
    void restored(int axis, int number, const WriteCheck& check, bool beforeKnown, qint64 before);

    // Journals the writes still waiting for their read-back as they stand: the module
    // is going away, or the line stopped sending (then none of them is read back any
    // more, and each says so).
    void flush();
    // Journals the writes sent and not answered yet as such (the module may hold them):
    // the program ends before their answers could come.
    void abandon();

private:
    // A write to be checked by its writer.
    struct Expected
    {
        int axis = 0;
        int number = 0;
        qint64 value = 0;
    };
    struct Intent
    {
        int axis = 0;
        int number = 0;
        qint64 value = 0;
        int undone = 0;
    };

    bool concerns(const Command& request) const;
    void noteSent(const Command& request);
    void noteDropped(const Command& request);
    void forgetUnanswered(const Command& request);
    JournalEntry entryFor(const Command& request, int writeStatus) const;
    // The model's parameter of that number on the axis, or null where the description
    // names none.
    Model::KAVIParameter* parameterOf(int axis, int number) const;
    // A store's or restore's entry: its answer and the read that checked it.
    JournalEntry permanentMemoryEntry(JournalEntry::Kind kind, int axis, int number, const WriteCheck& check) const;
    void noteExchange(const Command& request, const Command& reply);
    void noteWrite(const Command& request, const Command& reply);
    void finish(int index);
    // Reads back an answered write nobody else checks, then journals it.
    void readBack(int check, int axis, int number);

    ModuleConnection* m_connection;
    QPointer<CommandHandler> m_handler;
    unsigned char m_address;
    // Writes asked for and not answered yet, oldest first.
    QList<Command> m_unanswered;
    QList<Expected> m_expected;
    // An answered write whose check has not come yet. check numbers the writes this
    // watch reads back itself (0 for the others), so that a read-back coming after a
    // newer write to the same parameter closed the entry finds nothing to check.
    struct Open
    {
        JournalEntry entry;
        int check = 0;
    };
    // Oldest first.
    QList<Open> m_open;
    QList<Intent> m_intents;
    int m_lastCheck = 0;
};
