/*
 * Turns a link state into words: text() for the window, name() for a dump and mark() for a
 * module's entry in a list. The first two end on the Lost wording after their switch, so any value
 * the switch does not match reads as lost too.
 */
#include "LinkState.h"

QString LinkState::text() const
{
    switch (m_value) {
    case Simulated:
        return tr("Simulated");
    case Connected:
        return tr("Connected");
    case NotAnswering:
        // Only the time of day of since() is shown, as in "since 14:03:27"; the date is left out.
        return tr("Module not answering since %1, retrying").arg(m_since.time().toString(QStringLiteral("HH:mm:ss")));
    case Lost:
        break;
    }
    return tr("Line lost");
}

QString LinkState::name() const
{
    switch (m_value) {
    case Simulated:
        return QStringLiteral("simulated");
    case Connected:
        return QStringLiteral("connected");
    case NotAnswering:
        return QStringLiteral("not answering");
    case Lost:
        break;
    }
    return QStringLiteral("lost");
}

// The two answering states add nothing, so the caller can test the result for emptiness.
QString LinkState::mark() const
{
    switch (m_value) {
    case NotAnswering:
        return tr("(not answering)");
    case Lost:
        return tr("(line lost)");
    case Simulated:
    case Connected:
        break;
    }
    return QString();
}
