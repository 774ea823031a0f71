#pragma once

// How a run from the command line ends. Every run and every step of one (a dump, a
// configuration file, a recording) answers with one of these, and the codes of a run's
// steps add up to the run's: a signal that cut it short wins over everything, then a
// failure, otherwise the gravest.
class ExitCode
{
public:
    enum Value : int {
        // All done, with values the module gave.
        Done = 0,
        // Something could not be done: a bad option or file, the line lost.
        Failed = 1,
        // Done, but some values could not be read, or some writes did not take.
        Incomplete = 2,
        // The module differs from the configuration file it was compared with.
        Differs = 3,
        // Cut short by SIGHUP, SIGINT or SIGTERM: 128 and the signal's number, as a
        // shell says.
        HungUp = 129,
        Interrupted = 130,
        Terminated = 143,
    };

    constexpr ExitCode(Value value = Done)
        : m_value(value)
    {
    }

    constexpr Value value() const { return m_value; }
    constexpr int toInt() const { return int(m_value); }
    constexpr bool isFailed() const { return m_value == Failed; }
    constexpr bool isDone() const { return m_value == Done; }
    constexpr bool isCutShort() const { return m_value == HungUp || m_value == Interrupted || m_value == Terminated; }
    // The code of a run ended by a signal.
    static ExitCode forSignal(int signalNumber);

    // The code of a run whose steps ended with a and b, in either order.
    static ExitCode worst(ExitCode a, ExitCode b);
    // Adds a step's code to the run's.
    ExitCode& operator+=(ExitCode step)
    {
        *this = worst(*this, step);
        return *this;
    }

    friend constexpr bool operator==(ExitCode a, ExitCode b) { return a.m_value == b.m_value; }
    friend constexpr bool operator!=(ExitCode a, ExitCode b) { return a.m_value != b.m_value; }

private:
    Value m_value;
};
