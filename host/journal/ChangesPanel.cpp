/*
 * Shows the journal's entries in a table, each inserted at row 0 so the newest stays on top. The
 * entry's id is kept in the Time cell and an undone flag in the Status cell, both under
 * Qt::UserRole. The constructor fills the table from the entries already journaled, then marks the
 * undone ones, then follows Journal::recorded for new rows. markUndone() finds a row by that id.
 * The label above shows the journal file's path, or the journal's last error instead.
 */
#include "ChangesPanel.h"

#include "HostText.h"
#include "Journal.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QTableWidget>
#include <QVBoxLayout>

ChangesPanel::ChangesPanel(QWidget* parent)
    : QWidget(parent)
    , m_file(new QLabel(this))
    , m_table(new QTableWidget(0, ColumnCount, this))
{
    m_file->setObjectName(QStringLiteral("lblJournalFile"));
    m_file->setWordWrap(true);
    m_file->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_file->setContentsMargins(4, 2, 4, 2);
    m_table->setObjectName(QStringLiteral("tableChanges"));
    m_table->setHorizontalHeaderLabels(
        {tr("Time"), tr("Module"), tr("Axis"), tr("Parameter"), tr("Before"), tr("Written"), tr("Status")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_file);
    layout->addWidget(m_table);

    Journal* journal = Journal::instance();
    for (const JournalEntry& entry : journal->entries())
        add(entry);
    // All rows are added before any is marked, since markUndone() finds only rows that already
    // exist.
    for (const JournalEntry& entry : journal->entries()) {
        if (journal->isUndone(entry.id))
            markUndone(entry.id);
    }
    connect(journal, &Journal::recorded, this, [this](const JournalEntry& entry) {
        add(entry);
        // record() marks the undone step before it emits recorded, so an undo that took marks
        // every row of the change's step here; an undo that did not take leaves the rows as they
        // are.
        if (entry.undoOf > 0 && Journal::instance()->isUndone(entry.undoOf)) {
            for (int id : Journal::instance()->stepOf(entry.undoOf))
                markUndone(id);
        }
        // record() sets or clears the last error before it emits, so the label follows the latest
        // append.
        showFile();
    });
    showFile();
}

ChangesPanel* ChangesPanel::addDockTo(QMainWindow* window, QMenu* view)
{
    auto* dock = new QDockWidget(tr("Changes"), window);
    dock->setObjectName(QStringLiteral("dockChanges"));
    auto* panel = new ChangesPanel(dock);
    dock->setWidget(panel);
    window->addDockWidget(Qt::BottomDockWidgetArea, dock);
    // Starts hidden; the dock's toggle action shows it.
    dock->hide();
    QAction* toggle = dock->toggleViewAction();
    toggle->setObjectName(QStringLiteral("actionShowChanges"));
    toggle->setText(tr("&Changes"));
    toggle->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    // The dock names its action after its title whenever that changes.
    connect(dock, &QDockWidget::windowTitleChanged, toggle, [toggle]() { toggle->setText(tr("&Changes")); });
    if (view)
        view->addAction(toggle);
    return panel;
}

void ChangesPanel::add(const JournalEntry& e)
{
    const auto item = [](const QString& text, const QString& tip = QString()) {
        auto* cell = new QTableWidgetItem(text);
        if (!tip.isEmpty())
            cell->setToolTip(tip);
        return cell;
    };
    const auto number = [&item](qint64 value) {
        QTableWidgetItem* cell = item(QString::number(value));
        cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return cell;
    };
    // Newest first.
    m_table->insertRow(0);
    // The cell shows the local time of day, and its tip holds the entry's full time text.
    m_table->setItem(0, Time, item(e.time.toLocalTime().toString(QStringLiteral("HH:mm:ss")), e.timeText()));
    m_table->setItem(0, Module, item(HostText::moduleAt(e.module, e.address), HostText::line(e.line)));
    m_table->setItem(0, Axis, number(e.axis));
    m_table->setItem(0, Parameter, item(e.parameterName(), e.role));
    // An unknown value before leaves the cell empty, with a tip saying so, rather than showing a
    // number.
    m_table->setItem(0, Before, e.beforeKnown ? number(e.before) : item(QString(), tr("not known")));
    m_table->setItem(0, Written, number(e.written));
    m_table->setItem(0, Status, item(e.undoOf > 0 ? tr("%1 (undo)").arg(e.shownStatus()) : e.shownStatus()));
    // The id is what markUndone() matches on, since rows move down as newer ones are inserted
    // above.
    m_table->item(0, Time)->setData(Qt::UserRole, e.id);
    m_table->resizeColumnsToContents();
}

void ChangesPanel::markUndone(int id)
{
    for (int row = 0; row < m_table->rowCount(); ++row) {
        QTableWidgetItem* time = m_table->item(row, Time);
        if (!time || time->data(Qt::UserRole).toInt() != id)
            continue;
        QTableWidgetItem* status = m_table->item(row, Status);
        // A row already marked is left alone, so ", undone" is never added twice when a step is
        // marked again.
        if (status->data(Qt::UserRole).toBool())
            return;
        status->setData(Qt::UserRole, true);
        status->setText(tr("%1, undone").arg(status->text()));
        // add() sets all seven cells, so every column of the row has an item to make italic.
        for (int column = 0; column < ColumnCount; ++column) {
            QFont font = m_table->item(row, column)->font();
            font.setItalic(true);
            m_table->item(row, column)->setFont(font);
        }
        m_table->resizeColumnsToContents();
        return;
    }
}

void ChangesPanel::showFile()
{
    const QString error = Journal::instance()->lastError();
    m_file->setText(error.isEmpty() ? tr("Every write to a module is also kept in %1")
                                          .arg(QDir::toNativeSeparators(Journal::filePath()))
                                    : error);
}
