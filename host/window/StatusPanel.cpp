/*
 * The side panel: fields for the shown module, a grid of published values with one row per source
 * and one column per value name, and a Messages list. m_rows maps source keys to grid rows,
 * starting at 1 because row 0 holds the headers. m_columns maps value names to columns, with IRun
 * and IHold at 1 and 2 and other names added when they first arrive. cell() finds or makes the
 * label at a row and column, so addSource and columnFor each fill in the cells the other did not
 * make. m_titles keeps the plain titles so the "not confirmed" mark can be added and taken off.
 */
#include "StatusPanel.h"

#include "HostText.h"
#include "ui_StatusPanel.h"

#include <QLocale>
#include <QLabel>
#include <QTime>

namespace {
// Enough to scroll back through a session without the list growing without end.
const int maximumLines = 500;
// The dash shown in empty cells, and in the module fields after clearSources.
const QString noValue = QStringLiteral("–");
}

StatusPanel::StatusPanel(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui_StatusPanel)
{
    ui->setupUi(this);
    m_columns.insert(QStringLiteral("IRun"), 1);
    m_columns.insert(QStringLiteral("IHold"), 2);
    // Column 0, the titles, takes the spare width, so the value columns stay at the right.
    ui->gridPublished->setColumnStretch(0, 1);
    // "/dev/serial/by-id/usb-…-port0 at 115200 baud": what tells two adapters apart is the
    // end of the port's name, and the baud rate comes after it.
    ui->dispConnection->setElideMode(Qt::ElideLeft);
}

StatusPanel::~StatusPanel()
{
    delete ui;
}

void StatusPanel::setModule(const QString& name, const QString& firmware, int firmwareVersion, int variant,
                            const QString& connection)
{
    ui->dispName->setText(name);
    ui->dispFirmware->setText(firmware);
    ui->dispFirmwareVersion->setText(HostText::firmwareVersion(firmwareVersion, noValue));
    ui->dispVariant->setText(HostText::variant(variant));
    ui->dispConnection->setFullText(connection);
}

void StatusPanel::addSource(const QString& key, const QString& axisTitle)
{
    // Rows follow the header row. Example: the third source goes into row 3, with its title named
    // lblSource_2.
    const int row = m_rows.size() + 1;
    m_rows.insert(key, row);
    m_titles.insert(key, axisTitle);
    auto* title = new QLabel(axisTitle, ui->grpPublished);
    title->setObjectName(QStringLiteral("lblSource_%1").arg(row - 1));
    // "Cedar-2 at 5, Axis 0" on a line of several modules: whole, over two lines if need be.
    title->setWordWrap(true);
    m_titleLabels.insert(key, title);
    ui->gridPublished->addWidget(title, row, 0);
    // Every column known so far, including ones columnFor added, gets its dash cell in the new
    // row.
    for (auto it = m_columns.cbegin(); it != m_columns.cend(); ++it)
        cell(row, it.value(), it.key());
}

void StatusPanel::setSourceTitle(const QString& key, const QString& axisTitle)
{
    // An unknown key is ignored; a title still unconfirmed keeps its mark.
    QLabel* title = m_titleLabels.value(key);
    if (!title)
        return;
    m_titles.insert(key, axisTitle);
    title->setText(m_unconfirmed.contains(key) ? tr("%1 (not confirmed)").arg(axisTitle) : axisTitle);
}

void StatusPanel::clearSources()
{
    // Each source row's widgets are deleted across every column. Row 0 and m_columns stay, so
    // headers of columns added later remain.
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
        for (int column = 0; column < ui->gridPublished->columnCount(); ++column) {
            if (QLayoutItem* item = ui->gridPublished->itemAtPosition(it.value(), column))
                delete item->widget();
        }
    }
    m_rows.clear();
    m_titles.clear();
    m_titleLabels.clear();
    m_unconfirmed.clear();
    setModule(noValue, noValue, 0, 0, noValue);
    // HostText::variant(0) is not taken as empty, so the dash is set afterwards.
    ui->dispVariant->setText(noValue);
}

void StatusPanel::setSourceConfirmed(const QString& key, bool confirmed)
{
    QLabel* title = m_titleLabels.value(key);
    // Returns when the key is unknown or the state already matches. Example: confirmed true for a
    // key not in m_unconfirmed changes nothing.
    if (!title || confirmed == !m_unconfirmed.contains(key))
        return;
    if (confirmed)
        m_unconfirmed.remove(key);
    else
        m_unconfirmed.insert(key);
    const QString text = m_titles.value(key);
    title->setText(confirmed ? text : tr("%1 (not confirmed)").arg(text));
    title->setToolTip(confirmed ? QString() : tr("The module may no longer hold these values"));
    const int row = m_rows.value(key);
    // The value cells are greyed; the title stays enabled, with its mark and tooltip.
    for (const int column : qAsConst(m_columns)) {
        if (QLayoutItem* item = ui->gridPublished->itemAtPosition(row, column))
            item->widget()->setEnabled(confirmed);
    }
}

void StatusPanel::setSourceShown(const QString& key, bool shown)
{
    const auto row = m_rows.constFind(key);
    if (row == m_rows.constEnd())
        return;
    for (int column = 0; column < ui->gridPublished->columnCount(); ++column) {
        if (QLayoutItem* item = ui->gridPublished->itemAtPosition(*row, column))
            item->widget()->setVisible(shown);
    }
}

// An existing QLabel is reused. A new one is sized for "00.00 A", so the columns do not shift as
// values change.
QLabel* StatusPanel::cell(int row, int column, const QString& name)
{
    if (QLayoutItem* item = ui->gridPublished->itemAtPosition(row, column)) {
        if (auto* label = qobject_cast<QLabel*>(item->widget()))
            return label;
    }
    auto* label = new QLabel(noValue, ui->grpPublished);
    label->setObjectName(QStringLiteral("disp%1_%2").arg(name).arg(row - 1));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("00.00 A")));
    ui->gridPublished->addWidget(label, row, column);
    return label;
}

int StatusPanel::columnFor(const QString& name)
{
    const auto known = m_columns.constFind(name);
    if (known != m_columns.constEnd())
        return *known;
    // A value nobody planned for still gets a column of its own.
    const int column = ui->gridPublished->columnCount();
    m_columns.insert(name, column);
    auto* header = new QLabel(name, ui->grpPublished);
    header->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui->gridPublished->addWidget(header, 0, column);
    for (const int row : qAsConst(m_rows))
        cell(row, column, name);
    return column;
}

void StatusPanel::showExport(const QString& sourceKey, int, const QString& name, const QVariant& value)
{
    const auto row = m_rows.constFind(sourceKey);
    if (row == m_rows.constEnd())
        return;
    // A value that converts to a number shows two decimals and " A" in the user's locale: 1.5
    // gives "1.50 A", or "1,50 A" where the comma is the decimal mark. Anything else is shown as
    // its text.
    bool isNumber = false;
    const double number = value.toDouble(&isNumber);
    // The host's own figures are written as the user's language writes numbers; the pages
    // keep their point.
    cell(*row, columnFor(name), name)
        ->setText(isNumber ? tr("%1 A").arg(QLocale().toString(number, 'f', 2)) : value.toString());
}

void StatusPanel::showMessage(const QString& key, int, int message, const QString& text)
{
    // An unknown key is shown as the key itself.
    appendLine(tr("%1: message %2: %3").arg(m_titles.value(key, key)).arg(message).arg(text));
}

void StatusPanel::showStatus(const QString& sourceKey, const QString& text)
{
    appendLine(sourceKey.isEmpty() ? text : tr("%1: %2").arg(m_titles.value(sourceKey, sourceKey), text));
}

void StatusPanel::appendLine(const QString& line)
{
    // A state said again (the same module shown once more, a reading's note repeated)
    // tells nothing new and would push the news out of view.
    if (line == m_lastLine)
        return;
    m_lastLine = line;
    ui->listMessages->addItem(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + QLatin1String("  ") + line);
    // Past 500 lines, the oldest are dropped first.
    while (ui->listMessages->count() > maximumLines)
        delete ui->listMessages->takeItem(0);
    ui->listMessages->scrollToBottom();
}

void StatusPanel::setUnstored(int count)
{
    // Zero is shown as "none", not "0 values".
    ui->dispUnstored->setText(count == 0 ? tr("none") : tr("%n value(s)", nullptr, count));
}
