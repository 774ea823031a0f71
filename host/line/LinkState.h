#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QString>

// How the line stands as it concerns one module, and the words for it: the window's,
// and the ones a batch run's account names it by. A new state is added here and where
// the line decides it (SerialLink::state), nowhere else.
class LinkState
{
    Q_DECLARE_TR_FUNCTIONS(LinkState)
public:
    enum Value {
        // A module simulated in the process: it always answers.
        Simulated,
        Connected,
        // The module stopped answering at since(); it is probed until it answers again.
        NotAnswering,
        // The line itself is gone; only Reconnect brings it back.
        Lost,
    };

    LinkState(Value value = Simulated, const QDateTime& since = QDateTime())
        : m_value(value)
        , m_since(since)
    {
    }

    Value value() const { return m_value; }
    QDateTime since() const { return m_since; }
    bool isLost() const { return m_value == Lost; }
    // Whether what the module answers now can be trusted as live.
    bool isAnswering() const { return m_value == Simulated || m_value == Connected; }

    // For the window's status line and the banner over a page.
    QString text() const;
    // For a dump: "simulated", "connected", "not answering" or "lost".
    QString name() const;
    // What a module's entry in a list of modules adds to its name; empty when it answers.
    QString mark() const;

    friend bool operator==(const LinkState& a, const LinkState& b)
    {
        return a.m_value == b.m_value && a.m_since == b.m_since;
    }
    friend bool operator!=(const LinkState& a, const LinkState& b) { return !(a == b); }

private:
    Value m_value;
    QDateTime m_since;
};
