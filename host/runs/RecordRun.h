#pragma once

#include "ExitCode.h"
#include "ReadingLog.h"

#include <QObject>
#include <QSaveFile>
#include <QString>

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
    // their way and writes the file. goOn: more follows that needs the page tracing
    // again. Returns the exit code.
    ExitCode finish(BatchRun& batch, bool goOn);

    const ReadingLog& log() const { return m_log; }
    ToolsInterface* page() const { return m_page; }

private:
    ExitCode fail(const QString& message);

    QString m_path;
    double m_seconds;
    QSaveFile m_file;
    ReadingLog m_log;
    ReadingRecorder* m_recorder = nullptr;
    ToolsInterface* m_page = nullptr;
    bool m_sawTraces = false;
};
