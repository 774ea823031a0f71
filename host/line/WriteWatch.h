#pragma once

#include "JournalEntry.h"

#include <QList>
#include <QObject>
#include <QPointer>

class Command;
class CommandHandler;
class ModuleConnection;

// Journals every write to one module. Every request to a module, whoever makes it (a
// page's bound editor or its own code, a configuration being applied, --set, Undo),
// goes through the module's command channel; this hears each answer there, so no write
// can pass unjournaled and nobody who writes has to remember to tell the journal.
//
// A write is journaled once it is decided what came of it: when the host asks for the
// value again in answer to the write (the read-back of an apply, of --set, of Undo, or
// a bound editor's read after a refused write), once that read is answered; else as
// soon as the write's answer was dealt with. The value before is what the host knew the
// module held right before the write was answered, when it knew it.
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

    // Journals the writes still waiting for their read-back as they stand: the module
    // is going away, or the line stopped sending (then none of them is read back any
    // more, and each says so).
    void flush();
    // Journals the writes sent and not answered yet as such (the module may hold them):
    // the program ends before their answers could come.
    void abandon();

private:
    struct Open
    {
        JournalEntry entry;
        bool readingBack = false; // a read of the parameter was asked for after the answer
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
    void noteExchange(const Command& request, const Command& reply);
    void noteWrite(const Command& request, const Command& reply);
    void decide();
    void finish(int index);

    ModuleConnection* m_connection;
    QPointer<CommandHandler> m_handler;
    unsigned char m_address;
    // Writes asked for and not answered yet, oldest first.
    QList<Command> m_unanswered;
    QList<Open> m_open;
    QList<Intent> m_intents;
    bool m_decisionPosted = false;
};
