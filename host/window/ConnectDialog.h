#pragma once

#include "ModuleLine.h"
#include "PortList.h"

#include <QDialog>
#include <QStringList>
#include <QTimer>

class Ui_ConnectDialog;

// Where to connect: a serial port from those there are now (the list follows adapters
// plugged in and out while it is open) or typed in, its baud rate, and either every
// module on the line or the one at an address; or a simulated module.
class ConnectDialog : public QDialog
{
    Q_OBJECT
public:
    // modules: the names a simulated module can be chosen by.
    ConnectDialog(const QStringList& modules, QWidget* parent = nullptr);
    ~ConnectDialog() override;

    // Shows a connection as chosen, e.g. the one used last.
    void setChoice(const ModuleLine::Setup& setup);
    ModuleLine::Setup choice() const;
    // Why the dialog came up, where it did not come on the user's word.
    void setMessage(const QString& text);
    // Lists the ports again; the one chosen stays chosen.
    void refreshPorts();

    // Folders whose links to serial devices are listed too, as stable names of the
    // user's own: the settings store's Host/portLinkFolders.
    static QStringList linkFolders();
    // The devices (or links to them) the user keeps in the list: Host/portPaths.
    static QStringList keptPaths();

signals:
    void chosen(const ModuleLine::Setup& setup);

private:
    // Keeps the device or folder typed in the list, in the settings store.
    void keepPort();
    void takePort();
    void followKind();
    void accept() override;

    Ui_ConnectDialog* ui = nullptr;
    QList<PortList::Entry> m_ports;
    QTimer m_refresh;
};
