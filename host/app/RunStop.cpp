#include "RunStop.h"

#include "HostText.h"
#include "Journal.h"
#include "ModuleLine.h"

#include <QStringList>

namespace {

// The run's writes that may have changed a module: refused ones and ones never sent did not.
QList<JournalEntry> writesSince(int mark)
{
    QList<JournalEntry> written;
    for (const JournalEntry& entry : Journal::instance()->entries()) {
        if (entry.id > mark && entry.changedModule())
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

void RunStop::start(ModuleLine* line, const std::function<void()>& done)
{
    m_started = true;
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
    const QList<JournalEntry> written = writesSince(m_journalMark);
    if (written.isEmpty())
        return QString();
    QStringList unconfirmed;
    for (const JournalEntry& entry : written) {
        if (entry.outcome() == JournalEntry::Outcome::Taken)
            continue;
        unconfirmed.append(QStringLiteral("%1 %2.%3=%4 (%5)")
                               .arg(HostText::moduleAt(entry.module, entry.address))
                               .arg(entry.axis)
                               .arg(entry.role)
                               .arg(entry.written)
                               .arg(entry.shownStatus()));
    }
    if (unconfirmed.isEmpty())
        return tr("%n value(s) written and confirmed", nullptr, int(written.size()));
    return tr("%n value(s) written, %1 of them not confirmed: %2", nullptr, int(written.size()))
        .arg(unconfirmed.size())
        .arg(unconfirmed.join(QStringLiteral("; ")));
}
