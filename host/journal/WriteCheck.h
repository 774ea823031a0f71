#pragma once

#include <QtGlobal>

// What became of one write to a module, and the one rule for whether it took. An
// answered write took once the read that checks it agrees (or where the host did not
// read it back); a write whose answer was lost took when the module reads back what was
// written; the module's own refusal did not take, whatever reads back; a write that was
// never sent (the line gone, the module not answering) changed nothing. Every writer
// (--set, an apply, Undo) and the journal go by this rule.
struct WriteCheck
{
    enum class Outcome {
        Taken,          // as above
        NotReadBack,    // answered as taken; the read that was to check it failed
        ReadsBackOther, // the module holds another value after it (readBack)
        NotTaken,       // the module answered and refused it (writeStatus)
        NoAnswer,       // no usable answer came; the module may or may not hold it
        NotSent,        // nothing went out
    };

    qint64 written = 0;
    // The status of the write's answer (100: taken; see Command::Status).
    int writeStatus = 100;
    // The status of the read that checked it, -1 when the host did not read it back,
    // and the value that read found.
    int readBackStatus = -1;
    qint64 readBack = 0;

    Outcome outcome() const;
    bool isTaken() const { return outcome() == Outcome::Taken; }
    // Whether the module may hold the value written now.
    bool changedModule() const;
    // Whether the write went out at all, so that a read can check it.
    static bool wasSent(int writeStatus);
    // The module's own answer that it would not take the request.
    static bool isRefusal(int status);
};
