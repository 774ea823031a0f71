/*
 * A dialog with a wrapped summary above a read-only table and its buttons. The ConfirmApply mode
 * gets Apply and Cancel, where Apply accepts the dialog; every other mode gets only Close. The
 * table is filled by either showDifferences, with four columns, or showFailures, with five, and is
 * hidden when it has no rows. Both then call fitTable, which widens the dialog to show every
 * column whole.
 */
#include "ConfigDialog.h"

#include "Command.h"
#include "ParameterText.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The parameter by its name, with the role a configuration file knows it by in the
// tool tip; a role the module lacks has no name to show.
QTableWidgetItem* parameterItem(const Parameter& description, const QString& role)
{
    // The tooltip always carries the role. The role also stands in for the name when the
    // description has none.
    auto* item = new QTableWidgetItem(description.name.isEmpty() ? role : ParameterText::name(description));
    item->setToolTip(role);
    return item;
}

QTableWidgetItem* valueItem(const Parameter& description, qint64 raw)
{
    return new QTableWidgetItem(ParameterText::valueWithRaw(description, raw, QLocale()));
}

} // namespace

ConfigDialog::ConfigDialog(Mode mode, const QString& summary, QWidget* parent)
    : QDialog(parent)
    , m_summary(new QLabel(summary, this))
    , m_table(new QTableWidget(this))
    , m_buttons(new QDialogButtonBox(this))
{
    setObjectName(QStringLiteral("ConfigDialog"));
    // Every mode other than Compare, including Applied, gets the apply title.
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
        m_table->setItem(row, 1, parameterItem(d.description, d.role));
        m_table->setItem(row, 2, valueItem(d.description, d.fileValue));
        // When the module's value is unknown, the cell says so instead of showing a number.
        m_table->setItem(row, 3, d.moduleKnown ? valueItem(d.description, d.moduleValue)
                                               : new QTableWidgetItem(tr("not read")));
    }
    m_table->setVisible(!differences.isEmpty());
    fitTable();
}

void ConfigDialog::fitTable()
{
    m_table->resizeColumnsToContents();
    // Every value whole: the dialog widens to its table, as far as the screen allows.
    int needed = m_table->frameWidth() * 2 + m_table->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < m_table->columnCount(); ++column)
        needed += m_table->columnWidth(column);
    const QMargins margins = layout()->contentsMargins();
    needed += margins.left() + margins.right();
    int widest = needed;
    // The cap is nine tenths of the screen's available width, such as 1728 for 1920. Without a
    // screen, the needed width itself is the cap.
    if (const QScreen* s = screen())
        widest = s->availableGeometry().width() * 9 / 10;
    // The dialog only ever widens, never narrows.
    if (needed > width())
        resize(qMin(needed, widest), height());
}

void ConfigDialog::showFailures(const QList<ConfigTransfer::Failure>& failures)
{
    m_table->setColumnCount(5);
    m_table->setHorizontalHeaderLabels({tr("Axis"), tr("Parameter"), tr("Wanted"), tr("Module"), tr("Status")});
    m_table->setRowCount(failures.size());
    for (int row = 0; row < failures.size(); ++row) {
        const ConfigTransfer::Failure& f = failures.at(row);
        m_table->setItem(row, 0, new QTableWidgetItem(QString::number(f.axis)));
        m_table->setItem(row, 1, parameterItem(f.description, f.role));
        m_table->setItem(row, 2, valueItem(f.description, f.wanted));
        m_table->setItem(row, 3, f.heldKnown ? valueItem(f.description, f.held)
                                             : new QTableWidgetItem(tr("not read")));
        // A write that was answered but did not take has no fault status of its own.
        m_table->setItem(row, 4, new QTableWidgetItem(f.status == Command::StatusOk ? tr("did not take")
                                                                                   : Command::statusText(f.status)));
    }
    m_table->setVisible(!failures.isEmpty());
    fitTable();
}
