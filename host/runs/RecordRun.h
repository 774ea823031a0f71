#pragma once

#include "ReadingLog.h"
#include "RunJob.h"

#include <QPointer>
#include <QSaveFile>
#include <QString>

class AnswersJob;
class CommandHandler;
class ReadingRecorder;
class ToolsInterface;

// --record: every value the first shown page traces, for a given time, written as CSV
// (see ReadingLog::toCsv). The file is opened before anything is read, so a path that
// cannot be written fails at once rather than after the wait. It ends Done when
// recorded, Failed when nothing was, Incomplete when some reads failed (their rows are
// absent). Started, it waits out the rest of the time and writes the file; killed, it
// writes the rows read until then (keptText()).
class RecordRun : public RunJob
{
    Q_OBJECT
public:
    RecordRun(const QString& path, double seconds, QObject* parent = nullptr);
    ~RecordRun() override;

    // Opens the file and follows the page's traces, asked on channel, from now on; false
    // with a reason.
    bool follow(ToolsInterface* page, CommandHandler* channel, QString* error);
    // More follows once the file is written that needs the page tracing again.
    void setGoOn(bool goOn) { m_goOn = goOn; }

    QString keptText() const override { return m_kept; }
    const ReadingLog& log() const { return m_log; }
    ToolsInterface* page() const { return m_page; }

private:
    // Waits out the rest of the time, stops the page's traces, takes the reads still on
    // their way and writes the file.
    void doStart() override;
    // The rows read so far are written, whole, and keptText() says so in words for the
    // run's last line (empty when nothing was written).
    bool doKill() override;
    ExitCode fail(const QString& message);
    ExitCode write();
    bool commitRows(int* rows);

    QString m_path;
    double m_seconds;
    QSaveFile m_file;
    ReadingLog m_log;
    ReadingRecorder* m_recorder = nullptr;
    ToolsInterface* m_page = nullptr;
    CommandHandler* m_channel = nullptr;
    QPointer<AnswersJob> m_wait;
    bool m_goOn = false;
    bool m_sawTraces = false;
    bool m_written = false;
    QString m_kept;
};
