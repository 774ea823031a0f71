/*
 * Lets the user choose where to connect and turns the form into a ModuleLine::Setup. The
 * constructor fills the baud rates and module names, wires the controls, lists the ports once and
 * then starts a timer that lists them again every second. Choosing a row copies its name into the
 * port field and checks the port kind, and followKind keeps the enabled controls in step with the
 * chosen kind. setChoice and choice() map a Setup to the form and back. accept() checks the port's
 * baud rate and scan range before it closes and emits chosen. keepPort adds typed folders or
 * devices to the settings store, which each listing reads.
 */
#include "ConnectDialog.h"

#include "AppSettings.h"
#include "ui_ConnectDialog.h"

#include <QIntValidator>
#include <QFileInfo>
#include <QDir>
#include <QPushButton>

namespace {

// The rates serial adapters and module interfaces commonly offer; any other can be typed.
const int usualBaudRates[] = {9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600};
// Must be one of usualBaudRates: otherwise findData returns -1 and the combo starts with no rate
// at all.
const int defaultBaudRate = 115200;
// Adapters come and go while the dialog is open: it looks again this often.
const int refreshMs = 1000;

} // namespace

ConnectDialog::ConnectDialog(const QStringList& modules, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui_ConnectDialog)
{
    ui->setupUi(this);
    for (const int rate : usualBaudRates)
        ui->comboBaud->addItem(QString::number(rate), rate);
    // Any rate from 1 to 4000000 can be typed; choice() reads the text with toInt, and accept()
    // refuses the 0 that unreadable text gives.
    ui->comboBaud->setValidator(new QIntValidator(1, 4000000, ui->comboBaud));
    ui->comboBaud->setCurrentIndex(ui->comboBaud->findData(defaultBaudRate));
    ui->comboModule->addItems(modules);
    // With no module names the simulated choice would have nothing to pick, so it stays disabled.
    ui->radioSimulated->setEnabled(!modules.isEmpty());
    connect(ui->treePorts, &QTreeWidget::itemSelectionChanged, this, &ConnectDialog::takePort);
    connect(ui->radioPort, &QRadioButton::toggled, this, &ConnectDialog::followKind);
    connect(ui->radioAddress, &QRadioButton::toggled, this, &ConnectDialog::followKind);
    connect(ui->radioScan, &QRadioButton::toggled, this, &ConnectDialog::followKind);
    // The port text takes part too: followKind enables Connect only once a port is typed.
    connect(ui->editPort, &QLineEdit::textChanged, this, &ConnectDialog::followKind);
    // Reached from the keyboard as every other choice here: the platform's texts may
    // have no accelerator.
    ui->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("C&onnect"));
    ui->buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("&Cancel"));
    connect(ui->btnKeepPort, &QPushButton::clicked, this, &ConnectDialog::keepPort);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &ConnectDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The message line stays hidden until setMessage gives it text.
    ui->lblMessage->hide();
    // Lists the ports before followKind runs, so the tree is filled when its enabled state is
    // first set.
    refreshPorts();
    followKind();
    connect(&m_refresh, &QTimer::timeout, this, &ConnectDialog::refreshPorts);
    m_refresh.start(refreshMs);
}

ConnectDialog::~ConnectDialog()
{
    delete ui;
}

namespace {
const QString LinkFoldersKey = QStringLiteral("Host/portLinkFolders");
const QString KeptPathsKey = QStringLiteral("Host/portPaths");
} // namespace

QStringList ConnectDialog::linkFolders()
{
    return AppSettings().value(LinkFoldersKey).toStringList();
}

QStringList ConnectDialog::keptPaths()
{
    return AppSettings().value(KeptPathsKey).toStringList();
}

void ConnectDialog::keepPort()
{
    const QString typed = ui->editPort->text().trimmed();
    const QFileInfo info(typed);
    // A folder is kept as a link folder and a device as a kept path. Anything else gives an empty
    // key, and that empty key is refused just below.
    const QString key = info.isDir() ? LinkFoldersKey : PortList::isDevice(typed) ? KeptPathsKey : QString();
    if (typed.isEmpty() || key.isEmpty()) {
        setMessage(tr("%1 is neither a serial device nor a folder of links to one.")
                       .arg(typed.isEmpty() ? tr("Nothing typed") : QDir::toNativeSeparators(typed)));
        return;
    }
    AppSettings settings;
    QStringList kept = settings.value(key).toStringList();
    // Kept as an absolute path so the same place typed two ways is stored once; the contains check
    // skips duplicates.
    const QString path = info.absoluteFilePath();
    if (!kept.contains(path)) {
        kept.append(path);
        settings.setValue(key, kept);
    }
    setMessage(info.isDir() ? tr("The links to devices in %1 are listed from now on.").arg(QDir::toNativeSeparators(path))
                            : tr("%1 is listed from now on.").arg(QDir::toNativeSeparators(path)));
    // Lists again at once, so the newly kept entry shows without waiting for the timer.
    refreshPorts();
}

void ConnectDialog::refreshPorts()
{
    const QList<PortList::Entry> ports = PortList::available(linkFolders(), keptPaths());
    // Rows compare by name and device, in order; a change only in description, manufacturer or
    // serial number does not rebuild the tree.
    auto sameList = [&ports, this]() {
        if (ports.size() != m_ports.size())
            return false;
        for (int i = 0; i < ports.size(); ++i) {
            if (ports.at(i).name() != m_ports.at(i).name() || ports.at(i).device != m_ports.at(i).device)
                return false;
        }
        return true;
    };
    // Leaving an unchanged tree alone keeps the user's selection and scroll position through the
    // once-a-second refresh.
    if (sameList())
        return;
    m_ports = ports;
    // Clearing and reselecting would otherwise fire itemSelectionChanged, and takePort would
    // overwrite the typed text.
    const QSignalBlocker blocker(ui->treePorts);
    ui->treePorts->clear();
    const QString typed = ui->editPort->text();
    for (const PortList::Entry& port : qAsConst(m_ports)) {
        auto* item = new QTreeWidgetItem(ui->treePorts, {port.name(), port.description, port.manufacturer,
                                                         port.serialNumber, port.device});
        // The row matching what is typed, by name or by device, is selected again, so the chosen
        // port stays chosen.
        if (port.name() == typed || port.device == typed)
            item->setSelected(true);
    }
    for (int column = 0; column < ui->treePorts->columnCount(); ++column)
        ui->treePorts->resizeColumnToContents(column);
}

void ConnectDialog::takePort()
{
    const QList<QTreeWidgetItem*> selected = ui->treePorts->selectedItems();
    if (selected.isEmpty())
        return;
    // Column 0 holds the name and column 4 the device path; the name is what is copied.
    ui->editPort->setText(selected.first()->text(0));
    ui->radioPort->setChecked(true);
}

void ConnectDialog::followKind()
{
    const bool port = ui->radioPort->isChecked();
    // Every port-related control follows the port radio; the address and range fields below also
    // need their own radio.
    for (QWidget* w : {static_cast<QWidget*>(ui->treePorts), static_cast<QWidget*>(ui->editPort),
                       static_cast<QWidget*>(ui->btnKeepPort),
                       static_cast<QWidget*>(ui->comboBaud), static_cast<QWidget*>(ui->radioScan),
                       static_cast<QWidget*>(ui->radioAddress)})
        w->setEnabled(port);
    ui->spinAddress->setEnabled(port && ui->radioAddress->isChecked());
    ui->editAddresses->setEnabled(port && ui->radioScan->isChecked());
    ui->comboModule->setEnabled(!port);
    // Connect is always enabled for a simulated module, but for a port only once a non-blank port
    // is typed.
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!port || !ui->editPort->text().trimmed().isEmpty());
}

void ConnectDialog::setChoice(const ModuleLine::Setup& setup)
{
    // Only a setup with no port but a module name is shown as simulated. A wholly empty setup is
    // shown as a port line.
    if (setup.port.isEmpty() && !setup.moduleName.isEmpty()) {
        ui->radioSimulated->setChecked(true);
        const int index = ui->comboModule->findText(setup.moduleName);
        if (index >= 0)
            ui->comboModule->setCurrentIndex(index);
    } else {
        ui->radioPort->setChecked(true);
        ui->editPort->setText(setup.port);
        for (int i = 0; i < ui->treePorts->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = ui->treePorts->topLevelItem(i);
            // Rows match by name (column 0) or device (column 4), as in refreshPorts.
            item->setSelected(item->text(0) == setup.port || item->text(4) == setup.port);
        }
        // A rate of 0 or less falls back to 115200. A rate not in the list, e.g. 250000, is shown
        // as typed text.
        const int baud = setup.baudRate > 0 ? setup.baudRate : defaultBaudRate;
        const int index = ui->comboBaud->findData(baud);
        if (index >= 0)
            ui->comboBaud->setCurrentIndex(index);
        else
            ui->comboBaud->setEditText(QString::number(baud));
        // A line nobody chose yet most often carries several modules: it is scanned.
        (setup.scan || setup.port.isEmpty() ? ui->radioScan : ui->radioAddress)->setChecked(true);
        // Both the address and the range are filled whichever kind is chosen, so switching kind
        // shows the saved values.
        ui->spinAddress->setValue(setup.address);
        ui->editAddresses->setText(setup.addresses.toString());
    }
    followKind();
}

ModuleLine::Setup ConnectDialog::choice() const
{
    ModuleLine::Setup setup;
    // A simulated setup carries only the module name. Its empty port is what lets accept() skip
    // the port checks.
    if (ui->radioSimulated->isChecked()) {
        setup.moduleName = ui->comboModule->currentText();
        return setup;
    }
    setup.port = ui->editPort->text().trimmed();
    setup.baudRate = ui->comboBaud->currentText().toInt();
    setup.scan = ui->radioScan->isChecked();
    setup.address = ui->spinAddress->value();
    // accept() refuses a range it cannot read; until then the scan keeps to every address.
    QString ignored;
    // A parse failure leaves the range as parse left it; accept() parses the same text again to
    // get the reason.
    AddressRange::parse(ui->editAddresses->text(), &setup.addresses, &ignored);
    return setup;
}

void ConnectDialog::setMessage(const QString& text)
{
    ui->lblMessage->setText(text);
    // Empty text hides the line rather than leaving a blank row.
    ui->lblMessage->setVisible(!text.isEmpty());
}

void ConnectDialog::accept()
{
    const ModuleLine::Setup setup = choice();
    // Both checks apply only to a port line; a simulated module has no rate or range.
    if (!setup.port.isEmpty() && setup.baudRate <= 0) {
        setMessage(tr("The baud rate must be a whole number above 0."));
        return;
    }
    AddressRange addresses;
    QString why;
    if (!setup.port.isEmpty() && setup.scan && !AddressRange::parse(ui->editAddresses->text(), &addresses, &why)) {
        // The reason is turned into a sentence: its first letter upper-cased and a period added.
        setMessage(why.left(1).toUpper() + why.mid(1) + QLatin1Char('.'));
        ui->editAddresses->setFocus();
        return;
    }
    // The dialog is closed before chosen is emitted, so receivers act on an accepted dialog.
    QDialog::accept();
    emit chosen(setup);
}
