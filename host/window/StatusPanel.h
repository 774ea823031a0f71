#pragma once

#include <QHash>
#include <QSet>
#include <QVariant>
#include <QWidget>

class QLabel;
class Ui_StatusPanel;

// The side panel beside the pages: which module is connected, the latest value each
// page published (one row per axis, one column per value), and the tool messages and
// status lines as they come.
class StatusPanel : public QWidget
{
    Q_OBJECT
public:
    explicit StatusPanel(QWidget* parent = nullptr);
    ~StatusPanel() override;

    void setModule(const QString& name, const QString& firmware, int firmwareVersion, int variant,
                   const QString& connection);
    // How many values of the shown module were written and not stored since.
    void setUnstored(int count);
    // A page whose publications belong in the panel, under the given axis title.
    void addSource(const QString& key, const QString& axisTitle);
    void setSourceTitle(const QString& key, const QString& axisTitle);
    // Forgets the module and every row: the line is gone.
    void clearSources();
    // What a page published last may no longer be what the module holds: its row says
    // so until the page is trusted again.
    void setSourceConfirmed(const QString& key, bool confirmed);
    // Only the shown module's rows are in view.
    void setSourceShown(const QString& key, bool shown);

public slots:
    void showExport(const QString& sourceKey, int motor, const QString& name, const QVariant& value);
    void showMessage(const QString& key, int toolsType, int message, const QString& text);
    void showStatus(const QString& sourceKey, const QString& text);

private:
    int columnFor(const QString& name);
    // The value label of a row and column, named disp<name>_<row>.
    QLabel* cell(int row, int column, const QString& name);
    void appendLine(const QString& line);

    Ui_StatusPanel* ui = nullptr;
    QHash<QString, int> m_rows;       // page key -> grid row
    QHash<QString, QString> m_titles; // page key -> axis title
    QHash<QString, QLabel*> m_titleLabels;
    QSet<QString> m_unconfirmed;
    QHash<QString, int> m_columns;    // published name -> grid column
    QString m_lastLine;
};
