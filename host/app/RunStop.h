#pragma once

#include <QObject>
#include <QString>

#include <cstdio>
#include <functional>

class HostOptions;
class ModuleLine;

// Ends a run that a signal cut short without losing a write. The line sends nothing
// after the exchange under way, whose answer is awaited (one timeout at most) and
// journaled with what is known of it; then the run's writes are told: the values that
// took and were not printed yet go to the report stream as the run prints them, and the
// closing line says how many values were written and which are not confirmed. A second
// signal does not wait: the write on the wire is journaled as sent and not confirmed.
class RunStop : public QObject
{
    Q_OBJECT
public:
    // Made before the run writes anything: what the journal holds by then is not the run's.
    explicit RunStop(QObject* parent = nullptr);

    // line: null when no line is open (done then runs before start() returns). done runs
    // once every write was journaled.
    void start(int signalNumber, ModuleLine* line, const std::function<void()>& done);
    bool isStarted() const { return m_signalNumber != 0; }
    int signalNumber() const { return m_signalNumber; }
    // The program ends now: what is still on the wire is journaled as it stands.
    void abandon(ModuleLine* line);

    // Prints the values that took and that no run printed yet, where the run prints them
    // (--set, --apply-config), and returns the closing line: what was cut short, what was
    // written, and what the run kept (kept: in words, may be empty).
    QString closingLine(const HostOptions& options, const QString& kept) const;
    // Says the line, if any, and ends the process with the code without waiting for
    // anything, not even the line's thread in its exchange.
    [[noreturn]] static void endAtOnce(const QString& line, int exitCode);
    // "2 value(s) written and confirmed", or which of them are not confirmed: of the run
    // so far, for whatever ends it (a signal, a lost line); empty when nothing was written.
    QString writtenText() const;

private:
    // The values that took and that no run printed yet, one line each ("ADDRESS\t" ahead
    // of each when withAddress); false when the stream could not be written.
    bool printTaken(FILE* stream, bool withAddress) const;
    int m_journalMark;
    int m_signalNumber = 0;
};
