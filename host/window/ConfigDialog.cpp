#include "ConfigDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString withUnit(qint64 value, const QString& unit)
{
    return unit.isEmpty() ? QString::number(value) : QStringLiteral("%1 %2").arg(value).arg(unit);
}

} // namespace

ConfigDialog::ConfigDialog(Mode mode, const QString& summary, QWidget* parent)
    : QDialog(parent)
    , m_summary(new QLabel(summary, this))
    , m_table(new QTableWidget(this))
    , m_buttons(new QDialogButtonBox(this))
{
    setObjectName(QStringLiteral("ConfigDialog"));
    setWindowTitle(mode == Mode::Compare ? tr("Compare with configuration")
                                         : tr("Apply configuration"));
    m_summary->setObjectName(QStringLiteral("lblSummary"));
    m_summary->setWordWrap(true);
    m_table->setObjectName(QStringLiteral("tableDifferences"));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    if (mode == Mode::ConfirmApply) {
        QPushButton* apply = m_buttons->addButton(tr("Apply"), QDialogButtonBox::AcceptRole);
        apply->setObjectName(QStringLiteral("btnApply"));
        m_buttons->addButton(QDialogButtonBox::Cancel);
    } else {
        m_buttons->addButton(QDialogButtonBox::Close);
    }
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_table);
    layout->addWidget(m_buttons);
    resize(560, 360);
}

QString ConfigDialog::summary() const
{
    return m_summary->text();
}

void ConfigDialog::showDifferences(const QList<ConfigTransfer::Difference>& differences)
{
    m_table->setColumnCount(4);
    m_table->setHorizontalHeaderLabels({tr("Axis"), tr("Parameter"), tr("File"), tr("Module")});
    m_table->setRowCount(differences.size());
    for (int row = 0; row < differences.size(); ++row) {
        const ConfigTransfer::Difference& d = differences.at(row);
        m_table->setItem(row, 0, new QTableWidgetItem(QString::number(d.axis)));
        m_table->setItem(row, 1, new QTableWidgetItem(d.role));
        m_table->setItem(row, 2, new QTableWidgetItem(withUnit(d.fileValue, d.unit)));
        m_table->setItem(row, 3, new QTableWidgetItem(d.moduleKnown ? withUnit(d.moduleValue, d.unit)
                                                                    : tr("not read")));
    }
    m_table->setVisible(!differences.isEmpty());
    m_table->resizeColumnsToContents();
}

void ConfigDialog::showFailures(const QList<ConfigTransfer::Failure>& failures)
{
    m_table->setColumnCount(5);
    m_table->setHorizontalHeaderLabels({tr("Axis"), tr("Parameter"), tr("Wanted"), tr("Module"), tr("Status")});
    m_table->setRowCount(failures.size());
    for (int row = 0; row < failures.size(); ++row) {
        const ConfigTransfer::Failure& f = failures.at(row);
        m_table->setItem(row, 0, new QTableWidgetItem(QString::number(f.axis)));
        m_table->setItem(row, 1, new QTableWidgetItem(f.role));
        m_table->setItem(row, 2, new QTableWidgetItem(QString::number(f.wanted)));
        m_table->setItem(row, 3, new QTableWidgetItem(f.heldKnown ? QString::number(f.held) : tr("not read")));
        m_table->setItem(row, 4, new QTableWidgetItem(QString::number(f.status)));
    }
    m_table->setVisible(!failures.isEmpty());
    m_table->resizeColumnsToContents();
}
