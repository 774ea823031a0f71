#include "ConfigActions.h"

#include "ConfigDialog.h"
#include "ConfigTransfer.h"
#include "HostLog.h"
#include "HostWindow.h"
#include "ModuleConfig.h"
#include "ModuleConnection.h"

#include <QDir>
#include <QMessageBox>
#include <QProgressDialog>

ConfigActions::ConfigActions(HostWindow* window, ModuleConnection* connection, int address, QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_connection(connection)
    , m_address(address)
{
    connect(window, &HostWindow::saveConfigRequested, this, &ConfigActions::save);
    connect(window, &HostWindow::compareConfigRequested, this, &ConfigActions::compare);
    connect(window, &HostWindow::applyConfigRequested, this, &ConfigActions::apply);
}

void ConfigActions::refuse(const QString& message)
{
    qCWarning(lcHost).noquote() << message;
    m_window->showStatusLine(message);
    auto* box = new QMessageBox(QMessageBox::Warning, tr("Configuration"), message, QMessageBox::Close, m_window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void ConfigActions::showDialog(ConfigDialog* dialog)
{
    if (m_dialog)
        m_dialog->close();
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_dialog = dialog;
    dialog->open();
}

void ConfigActions::save(const QString& path)
{
    ConfigTransfer transfer(m_connection->module(), m_address);
    ModuleConfig config;
    QString error;
    if (!transfer.read(&config, &error) || !config.save(path, &error)) {
        refuse(tr("The configuration was not saved: %1").arg(error));
        return;
    }
    m_window->showStatusLine(tr("Saved %1 values of %2 to %3")
                                 .arg(config.values.size())
                                 .arg(m_connection->description().name(), QDir::toNativeSeparators(path)));
}

void ConfigActions::compare(const QString& path)
{
    ModuleConfig config;
    QString error;
    ConfigTransfer transfer(m_connection->module(), m_address);
    if (!ModuleConfig::load(path, &config, &error) || !transfer.check(config, &error)) {
        refuse(tr("The configuration cannot be compared: %1").arg(error));
        return;
    }
    int unread = 0;
    const QList<ConfigTransfer::Difference> differences = transfer.compare(config, &unread);
    QString summary = differences.isEmpty()
        ? tr("The module and %1 agree in all %2 values.").arg(QDir::toNativeSeparators(path)).arg(config.values.size())
        : tr("%1 of %2 values differ from %3.").arg(differences.size()).arg(config.values.size()).arg(QDir::toNativeSeparators(path));
    if (unread > 0)
        summary += QLatin1Char(' ') + tr("%1 could not be read from the module.").arg(unread);
    auto* dialog = new ConfigDialog(ConfigDialog::Mode::Compare, summary, m_window);
    dialog->showDifferences(differences);
    showDialog(dialog);
}

void ConfigActions::apply(const QString& path)
{
    ModuleConfig config;
    QString error;
    ConfigTransfer transfer(m_connection->module(), m_address);
    if (!ModuleConfig::load(path, &config, &error) || !transfer.check(config, &error)) {
        refuse(tr("The configuration cannot be applied: %1. Nothing was written.").arg(error));
        return;
    }
    int unread = 0;
    const QList<ConfigTransfer::Difference> differences = transfer.compare(config, &unread);
    if (differences.isEmpty()) {
        m_window->showStatusLine(tr("The module already holds every value of %1").arg(QDir::toNativeSeparators(path)));
        return;
    }
    auto* dialog = new ConfigDialog(ConfigDialog::Mode::ConfirmApply,
                                    tr("%1 values of %2 differ from the module and will be written:")
                                        .arg(differences.size())
                                        .arg(QDir::toNativeSeparators(path)),
                                    m_window);
    dialog->showDifferences(differences);
    connect(dialog, &QDialog::accepted, this, [this, differences]() {
        ConfigTransfer transfer(m_connection->module(), m_address);
        QProgressDialog* progress = nullptr;
        if (differences.size() > QuietWrites) {
            progress = new QProgressDialog(tr("Writing the configuration…"), QString(), 0, differences.size(), m_window);
            progress->setObjectName(QStringLiteral("progressApply"));
            progress->setWindowModality(Qt::WindowModal);
            progress->setMinimumDuration(0);
            progress->setValue(0);
        }
        const QList<ConfigTransfer::Failure> failures =
            transfer.apply(differences, [progress](int done, int) {
                if (progress)
                    progress->setValue(done);
            });
        delete progress;
        if (failures.isEmpty()) {
            m_window->showStatusLine(tr("All %1 values took").arg(differences.size()));
            return;
        }
        auto* report = new ConfigDialog(ConfigDialog::Mode::Applied,
                                        tr("%1 of %2 values did not take; the pages show what the module holds.")
                                            .arg(failures.size())
                                            .arg(differences.size()),
                                        m_window);
        report->showFailures(failures);
        showDialog(report);
    });
    showDialog(dialog);
}
