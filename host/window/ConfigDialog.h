#pragma once

#include "ConfigTransfer.h"

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QTableWidget;

// The differences between a module and a configuration file, as a table with each raw
// value's unit; before applying, it asks for the user's word, and afterwards it lists
// the values that did not take.
class ConfigDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { Compare, ConfirmApply, Applied };

    ConfigDialog(Mode mode, const QString& summary, QWidget* parent = nullptr);

    void showDifferences(const QList<ConfigTransfer::Difference>& differences);
    void showFailures(const QList<ConfigTransfer::Failure>& failures);

    QTableWidget* table() const { return m_table; }
    QString summary() const;

private:
    void fitTable();

    QLabel* m_summary;
    QTableWidget* m_table;
    QDialogButtonBox* m_buttons;
};
