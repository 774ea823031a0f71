#pragma once

#include "ExitCode.h"
#include "ReadingLog.h"

#include <QObject>
#include <QSaveFile>
#include <QString>

#include <functional>

class BatchRun;
class ReadingRecorder;
class ToolsInterface;

// --record: every value the first shown page traces, for a given time, written as CSV
// (see ReadingLog::toCsv). The file is opened before anything is read, so a path that
// cannot be written fails at once rather than after the wait. It ends Done when
// recorded, Failed when nothing was, Incomplete when some reads failed (their rows are
// absent).
class RecordRun : public QObject
{
    Q_OBJECT
public:
    RecordRun(const QString& path, double seconds, QObject* parent = nullptr);
    ~RecordRun() override;

    // Opens the file and follows the page's traces from now on; false with a reason.
    bool start(ToolsInterface* page, QString* error);
    // Waits out the rest of the time, stops the page's traces, takes the reads still on
    // their way and writes the file; done runs with the exit code. goOn: more follows
    // that needs the page tracing again.
    void finish(BatchRun* batch, bool goOn, const std::function<void(ExitCode)>& done);
    // The run ends before its time: the rows read so far are written, whole, and the
    // return says so in words for the run's last line (empty when nothing was written).
    QString cutShort();

    const ReadingLog& log() const { return m_log; }
    ToolsInterface* page() const { return m_page; }

private:
    ExitCode fail(const QString& message);
    ExitCode write();
    bool commitRows(int* rows);

    QString m_path;
    double m_seconds;
    QSaveFile m_file;
    ReadingLog m_log;
    ReadingRecorder* m_recorder = nullptr;
    ToolsInterface* m_page = nullptr;
    bool m_sawTraces = false;
    bool m_written = false;
};
