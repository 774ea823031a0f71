/*
 * Turns one journal entry into a row of the journal's CSV file, reads such a row back, and words
 * its outcome for the file, the window and a command-line run. statusText() and shownStatus()
 * share one layout: a Store and a Restore each word the WriteCheck outcome their own way, and a
 * Write takes the last switch. The file's words are fixed English from statusWords(); the window's
 * are translated and use Command::statusText(). fromCsvRow() undoes csvRow(), so the two must keep
 * the same nine fields in the same order as csvHeader().
 */
#include "JournalEntry.h"

#include "Command.h"
#include "HostText.h"

namespace {

// A status in a few English words, for the file: they stay the same in every language,
// so a spreadsheet can sort and filter on them.
QString statusWords(int status)
{
    switch (status) {
    case Command::StatusNone: return QStringLiteral("nothing received");
    case Command::StatusChecksumError: return QStringLiteral("checksum error");
    case Command::StatusInvalidCommand: return QStringLiteral("unknown command");
    case Command::StatusWrongType: return QStringLiteral("no such parameter");
    case Command::StatusInvalidValue: return QStringLiteral("value out of range");
    case Command::StatusReadOnly: return QStringLiteral("read-only");
    case Command::StatusTimeout: return QStringLiteral("timeout");
    case Command::StatusBadReply: return QStringLiteral("bad reply");
    case Command::StatusDisconnected: return QStringLiteral("line lost");
    case Command::StatusNotAnswering: return QStringLiteral("module not answering");
    case Command::StatusStopped: return QStringLiteral("run stopped");
    case Command::StatusLostAfterSend: return QStringLiteral("line lost after sending");
    // Any status without a case here, StatusOk among them, is written as its number, e.g. "status
    // 42".
    default: return QStringLiteral("status %1").arg(status);
    }
}

} // namespace

QString JournalEntry::timeText() const
{
    // Converting to UTC first gives every row the same zone, whatever the local one, so rows from
    // runs in different zones sort as text.
    return time.toUTC().toString(Qt::ISODateWithMs);
}

QByteArray JournalEntry::csvHeader()
{
    return "time_utc,line,address,module,axis,role,before,written,status\n";
}

QByteArray JournalEntry::csvRow() const
{
    // Only the free-text fields go through csvField(); the numbers and the ISO time hold no comma
    // or quote. An unknown value before leaves its column empty, e.g. "…,runCurrent,,150,taken",
    // which fromCsvRow() reads back as beforeKnown false.
    return timeText().toLatin1() + ',' + HostText::csvField(line) + ',' + QByteArray::number(address) + ','
        + HostText::csvField(module) + ',' + QByteArray::number(axis) + ',' + HostText::csvField(role) + ','
        + (beforeKnown ? QByteArray::number(before) : QByteArray()) + ',' + QByteArray::number(written) + ','
        + HostText::csvField(statusText()) + '\n';
}

QString JournalEntry::takenStatusText()
{
    // statusText() words a Write that took with this, so a row of the file whose status equals it
    // is a write that took.
    return QStringLiteral("taken");
}

bool JournalEntry::fromCsvRow(const QByteArray& row, JournalEntry* entry, QString* status)
{
    // The fields as csvField() wrote them: plain, or quoted with doubled quotes inside.
    QList<QByteArray> fields;
    QByteArray field;
    // Between a field's opening and closing quote a comma is text. Example: the row a,"x,""y""",c
    // gives the fields a, x,"y" and c.
    bool quoted = false;
    for (int i = 0; i < row.size(); ++i) {
        const char c = row.at(i);
        if (quoted) {
            if (c == '"' && i + 1 < row.size() && row.at(i + 1) == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"' && field.isEmpty()) {
            quoted = true;
        } else if (c == ',') {
            fields.append(field);
            field.clear();
        } else {
            field += c;
        }
    }
    fields.append(field);
    // A row that ends inside a quoted field, or has other than nine fields, is refused: that is
    // how a half-written row shows.
    if (quoted || fields.size() != 9)
        return false;
    JournalEntry e;
    // beforeOk starts true because an empty before field is valid and skips the parse that would
    // set it.
    bool addressOk = false, axisOk = false, writtenOk = false, beforeOk = true;
    e.time = QDateTime::fromString(QString::fromLatin1(fields.at(0)), Qt::ISODateWithMs);
    e.line = QString::fromUtf8(fields.at(1));
    e.address = fields.at(2).toInt(&addressOk);
    e.module = QString::fromUtf8(fields.at(3));
    e.axis = fields.at(4).toInt(&axisOk);
    e.role = QString::fromUtf8(fields.at(5));
    e.beforeKnown = !fields.at(6).isEmpty();
    if (e.beforeKnown)
        e.before = fields.at(6).toLongLong(&beforeOk);
    e.written = fields.at(7).toLongLong(&writtenOk);
    // The header has nine fields but fails here, since "time_utc" is no date. On any failure
    // *entry and *status keep what they held.
    if (!e.time.isValid() || !addressOk || !axisOk || !beforeOk || !writtenOk)
        return false;
    *entry = e;
    *status = QString::fromUtf8(fields.at(8));
    return true;
}

QString JournalEntry::statusText() const
{
    // For a Restore, ReadsBackOther is worded as restored, the same as Taken, and no value read is
    // named.
    if (kind == Kind::Restore) {
        switch (outcome()) {
        case Outcome::Taken:
        case Outcome::ReadsBackOther:
            return QStringLiteral("restored");
        case Outcome::NotReadBack:
            return QStringLiteral("restored, not read back (%1)").arg(statusWords(readBackStatus));
        case Outcome::NotTaken:
            return QStringLiteral("not restored (%1)").arg(statusWords(writeStatus));
        case Outcome::NoAnswer:
            return QStringLiteral("restore, no answer (%1)").arg(statusWords(writeStatus));
        case Outcome::NotSent:
            return QStringLiteral("restore not sent (%1)").arg(statusWords(writeStatus));
        }
    }
    // A Store's ReadsBackOther is the read after restoring from permanent memory finding another
    // value, so it is worded as not stored, with that value.
    if (kind == Kind::Store) {
        switch (outcome()) {
        case Outcome::Taken:
            return QStringLiteral("stored");
        case Outcome::NotReadBack:
            return QStringLiteral("stored, not checked (%1)").arg(statusWords(readBackStatus));
        case Outcome::ReadsBackOther:
            return QStringLiteral("not stored, reads back %1 after restoring").arg(readBack);
        case Outcome::NotTaken:
            return QStringLiteral("not stored (%1)").arg(statusWords(writeStatus));
        case Outcome::NoAnswer:
            return QStringLiteral("store, no answer (%1)").arg(statusWords(writeStatus));
        case Outcome::NotSent:
            return QStringLiteral("store not sent (%1)").arg(statusWords(writeStatus));
        }
    }
    // Both switches above cover all six outcomes and return, so only a Write gets here.
    switch (outcome()) {
    case Outcome::Taken:
        return takenStatusText();
    case Outcome::NotReadBack:
        return QStringLiteral("taken, not read back (%1)").arg(statusWords(readBackStatus));
    case Outcome::ReadsBackOther:
        // ReadsBackOther comes from an answered write whose read differs, or from a lost answer
        // and a read that differs (WriteCheck::outcome()); only the second names the write's
        // status.
        if (writeStatus == Command::StatusOk)
            return QStringLiteral("reads back %1").arg(readBack);
        return QStringLiteral("no answer (%1), reads back %2").arg(statusWords(writeStatus)).arg(readBack);
    case Outcome::NotTaken:
        return QStringLiteral("not taken (%1)").arg(statusWords(writeStatus));
    case Outcome::NoAnswer:
        // StatusStopped counts as sent in WriteCheck::wasSent(), so a write the run stopped
        // waiting on is worded as sent but not confirmed.
        if (writeStatus == Command::StatusStopped)
            return QStringLiteral("sent, not confirmed (%1)").arg(statusWords(writeStatus));
        return QStringLiteral("no answer (%1)").arg(statusWords(writeStatus));
    case Outcome::NotSent:
        return QStringLiteral("not sent (%1)").arg(statusWords(writeStatus));
    }
    return QString();
}

QString JournalEntry::shownStatus() const
{
    // Follows statusText() case for case, but translated and with Command::statusText() for each
    // status.
    if (kind == Kind::Restore) {
        switch (outcome()) {
        case Outcome::Taken:
        case Outcome::ReadsBackOther:
            return tr("restored");
        case Outcome::NotReadBack:
            return tr("restored, not read back: %1").arg(Command::statusText(readBackStatus));
        case Outcome::NotTaken:
            return tr("not restored: %1").arg(Command::statusText(writeStatus));
        case Outcome::NoAnswer:
            return tr("restore: no answer: %1").arg(Command::statusText(writeStatus));
        case Outcome::NotSent:
            return tr("restore not sent: %1").arg(Command::statusText(writeStatus));
        }
    }
    if (kind == Kind::Store) {
        switch (outcome()) {
        case Outcome::Taken:
            return tr("stored");
        case Outcome::NotReadBack:
            return tr("stored, not checked: %1").arg(Command::statusText(readBackStatus));
        case Outcome::ReadsBackOther:
            return tr("not stored: the module reads back %1 after restoring").arg(readBack);
        case Outcome::NotTaken:
            return tr("not stored: %1").arg(Command::statusText(writeStatus));
        case Outcome::NoAnswer:
            return tr("store: no answer: %1").arg(Command::statusText(writeStatus));
        case Outcome::NotSent:
            return tr("store not sent: %1").arg(Command::statusText(writeStatus));
        }
    }
    switch (outcome()) {
    case Outcome::Taken:
        return tr("taken");
    case Outcome::NotReadBack:
        return tr("taken, not read back: %1").arg(Command::statusText(readBackStatus));
    case Outcome::ReadsBackOther:
        if (writeStatus == Command::StatusOk)
            return tr("reads back %1").arg(readBack);
        return tr("no answer (%1), reads back %2").arg(Command::statusText(writeStatus)).arg(readBack);
    case Outcome::NotTaken:
        return tr("not taken: %1").arg(Command::statusText(writeStatus));
    case Outcome::NoAnswer:
        if (writeStatus == Command::StatusStopped)
            return tr("sent, not confirmed: %1").arg(Command::statusText(writeStatus));
        return tr("no answer: %1").arg(Command::statusText(writeStatus));
    case Outcome::NotSent:
        return tr("not sent: %1").arg(Command::statusText(writeStatus));
    }
    return QString();
}

QString JournalEntry::shownLine(const QString& moduleName) const
{
    const QString where = tr("%1, axis %2").arg(moduleName).arg(axis);
    // A Store or Restore shows only its parameter and status, e.g. "Cedar-2 at 5, axis 0: Run
    // current stored".
    if (kind != Kind::Write)
        return tr("%1: %2 %3").arg(where, parameterName(), shownStatus());
    const QString before = beforeKnown ? ParameterText::valueWithRaw(parameter, this->before) : QStringLiteral("?");
    const QString value = ParameterText::valueWithRaw(parameter, written);
    // Anything short of taken says what came of it, in the Changes panel's words.
    if (outcome() != Outcome::Taken)
        return tr("%1: %2 %3 → %4: %5").arg(where, parameterName(), before, value, shownStatus());
    // Taken includes a write that was not read back, so "written" covers both.
    return tr("%1: %2 %3 → %4 written").arg(where, parameterName(), before, value);
}

QString JournalEntry::reportLine() const
{
    // Unlike shownLine(), this names the module by the entry's type name, uses an ASCII arrow, and
    // states no outcome, whatever the kind.
    return tr("%1 axis %2, %3: %4 -> %5")
        .arg(module)
        .arg(axis)
        .arg(parameterName())
        .arg(beforeKnown ? ParameterText::valueWithRaw(parameter, before) : QStringLiteral("?"))
        .arg(ParameterText::valueWithRaw(parameter, written));
}
