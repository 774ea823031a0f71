#pragma once

#include "ConfigDialog.h"

#include <QObject>
#include <QPointer>
#include <QString>


class HostWindow;
class ModuleConnection;

// The window's configuration files: saves the module's settings, compares them with a
// file, and applies a file once the user has seen the differences, with progress when
// there are more than a handful of values to write.
class ConfigActions : public QObject
{
    Q_OBJECT
public:
    // More writes than this show a progress bar.
    static constexpr int QuietWrites = 5;

    ConfigActions(HostWindow* window, ModuleConnection* connection, int address, QObject* parent = nullptr);

    void save(const QString& path);
    void compare(const QString& path);
    void apply(const QString& path);

    // The dialog shown last, while it is open; for tests.
    ConfigDialog* dialog() const { return m_dialog; }

private:
    void showDialog(ConfigDialog* dialog);
    void refuse(const QString& message);

    HostWindow* m_window;
    ModuleConnection* m_connection;
    int m_address;
    QPointer<ConfigDialog> m_dialog;
};
