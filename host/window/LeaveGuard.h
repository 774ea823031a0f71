#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class HostWindow;
class JobSequence;
class ModuleConnection;
class ModuleLine;

// Before the window lets go of a line (Disconnect, connecting elsewhere, quitting): the
// modules with values written since they were last stored are named, and the user
// chooses to store them first, to go on without, or to stay.
class LeaveGuard : public QObject
{
    Q_OBJECT
public:
    LeaveGuard(HostWindow* window, ModuleLine* line, QObject* parent = nullptr);
    ~LeaveGuard() override;

    // Whether a module of the line has values not stored.
    bool mustAsk() const { return !unstoredModules().isEmpty(); }
    // Asks, naming what the window is about to do; proceed runs once the user chose
    // Don't store, or Store and every value was stored. Nothing runs on Cancel, nor when
    // a store failed (the window says which). At once when nothing is to be stored.
    void ask(const QString& leaving, const std::function<void()>& proceed);

private:
    QList<ModuleConnection*> unstoredModules() const;
    void storeAll(const QList<ModuleConnection*>& modules, const std::function<void()>& proceed);

    HostWindow* m_window;
    ModuleLine* m_line;
    QPointer<JobSequence> m_stores;
};
