/*
 * Takes the journal's last id at construction and, when a signal cuts the run short, reports only
 * the writes made after it. start has the line stop sending and calls done once writes are
 * journaled, or at once with no line. closingLine builds the closing message and prints the values
 * that took. endAtOnce ends the process without unwinding.
 */
#include "RunStop.h"

#include "HostLog.h"
#include "HostOptions.h"
#include "HostText.h"
#include "Journal.h"
#include "ModuleLine.h"
#include "SignalWatch.h"

#include <QStringList>

#include <cstdlib>

namespace {

// The run's writes that may have changed a module: refused ones and ones never sent did not.
QList<JournalEntry> writesSince(int mark)
{
    QList<JournalEntry> written;
    for (const JournalEntry& entry : Journal::instance()->entries()) {
        // Strictly greater: the mark is the last id from before the run, so that entry is not the
        // run's.
        if (entry.id > mark && entry.kind == JournalEntry::Kind::Write && entry.changedModule())
            written.append(entry);
    }
    return written;
}

} // namespace

RunStop::RunStop(QObject* parent)
    : QObject(parent)
    , m_journalMark(Journal::instance()->lastId())
{
}

void RunStop::start(int signalNumber, ModuleLine* line, const std::function<void()>& done)
{
    m_signalNumber = signalNumber;
    if (!line) {
        done();
        return;
    }
    line->stopSending(done);
}

void RunStop::abandon(ModuleLine* line)
{
    if (line)
        line->abandonWrites();
}

bool RunStop::printTaken(FILE* stream, bool withAddress) const
{
    for (const JournalEntry& entry : writesSince(m_journalMark)) {
        if (entry.outcome() != JournalEntry::Outcome::Taken || Journal::instance()->isReported(entry.id))
            continue;
        // Marked before printing, so a later call does not print it again.
        Journal::instance()->markReported(entry.id);
        const QString line =
            withAddress ? QStringLiteral("%1\t%2").arg(entry.address).arg(entry.reportLine()) : entry.reportLine();
        if (!HostText::printLine(stream, line))
            return false;
    }
    return true;
}

QString RunStop::writtenText() const
{
    return Journal::instance()->writtenSince(m_journalMark);
}

QString RunStop::closingLine(const HostOptions& options, const QString& kept) const
{
    const QString task = options.taskText();
    const QString name = SignalWatch::name(m_signalNumber);
    QString line = task.isEmpty() ? tr("%1: the run was cut short").arg(name) : tr("%1: %2 was cut short").arg(name, task);
    for (const QString& part : {writtenText(), kept}) {
        if (!part.isEmpty())
            line += QStringLiteral("; ") + part;
    }
    const bool printsWrites = !options.sets.isEmpty() || options.appliesConfig();
    // Taken values go where the run prints them: standard error when dump also writes, else
    // standard output.
    if (printsWrites && !printTaken(options.dump ? stderr : stdout, options.scan))
        line += QStringLiteral("; ") + tr("the values written could not be written to standard output");
    return line;
}

void RunStop::endAtOnce(const QString& line, int exitCode)
{
    if (!line.isEmpty())
        qCWarning(lcHost).noquote() << line;
    // _Exit runs no atexit handlers and flushes no streams, so both are flushed here first.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(exitCode);
}
