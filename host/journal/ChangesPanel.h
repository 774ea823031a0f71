#pragma once

#include "JournalEntry.h"

#include <QWidget>

class QLabel;
class QMainWindow;
class QMenu;
class QTableWidget;

// View ▸ Changes: the journal's entries of this run, newest first, one row per write to
// a module, with a new row as each write is journaled; and where the journal file is,
// or why it cannot be written.
class ChangesPanel : public QWidget
{
    Q_OBJECT
public:
    enum Column { Time, Module, Axis, Parameter, Before, Written, Status, ColumnCount };

    explicit ChangesPanel(QWidget* parent = nullptr);

    // The panel in a dock of the window, hidden, and the entry in the View menu that
    // shows it.
    static ChangesPanel* addDockTo(QMainWindow* window, QMenu* view);

    QTableWidget* table() const { return m_table; }

private:
    void add(const JournalEntry& entry);
    void markUndone(int id);
    void showFile();

    QLabel* m_file = nullptr;
    QTableWidget* m_table = nullptr;
};
