/*
 * Records one page's traced readings as CSV into a QSaveFile, so that a file is only written
 * whole. follow must succeed before start: it opens the file and creates the recorder. doStart
 * waits out what is left of the time, stops the traces, waits for the last answers and writes the
 * file; doKill writes the rows read so far.
 */
#include "RecordRun.h"

#include "AnswersJob.h"
#include "HostLog.h"
#include "ReadingRecorder.h"
#include "ToolsInterface.h"
#include "RegularFile.h"

#include <QDir>
#include <QTimer>

#include <cmath>

RecordRun::RecordRun(const QString& path, double seconds, QObject* parent)
    : RunJob(parent)
    , m_path(path)
    , m_seconds(seconds)
    , m_file(path)
{
}

RecordRun::~RecordRun()
{
    if (m_recorder)
        m_recorder->stop();
}

bool RecordRun::follow(ToolsInterface* page, CommandHandler* channel, QString* error)
{
    QString fault;
    if (!RegularFile::mayWrite(m_path, &fault)) {
        *error = tr("--record: %1 cannot be written: %2").arg(QDir::toNativeSeparators(m_path), fault);
        return false;
    }
    if (!m_file.open(QIODevice::WriteOnly)) {
        *error = tr("--record: %1 cannot be written: %2").arg(QDir::toNativeSeparators(m_path), m_file.errorString());
        return false;
    }
    m_page = page;
    m_channel = channel;
    m_recorder = new ReadingRecorder(&m_log, this);
    connect(m_recorder, &ReadingRecorder::tracingChanged, this, [this](bool tracing) { m_sawTraces |= tracing; });
    m_recorder->follow(page);
    return true;
}

ExitCode RecordRun::fail(const QString& message)
{
    qCWarning(lcHost).noquote() << message;
    m_file.cancelWriting();
    return ExitCode::Failed;
}

void RecordRun::doStart()
{
    // The time left is counted from when recording began in follow. Example: 2.5 seconds is 2500
    // ms; with 1800 ms already recorded, the timer waits 700 ms. Once the time has passed, it
    // waits 0.
    const qint64 left = qMax<qint64>(0, qint64(std::ceil(m_seconds * 1000.0)) - m_recorder->elapsedMs());
    QTimer::singleShot(int(left), this, [this]() {
        // The job may have been killed before the timer fires; it then has already ended, and
        // nothing is written again.
        if (isFinished())
            return;
        // Whatever was asked while recording is answered before the file is written, and
        // nothing more is asked meanwhile: the file holds exactly what was read.
        if (m_page)
            m_page->removeAllTraces();
        m_wait = AnswersJob::startFor(m_channel, this, [this]() {
            m_recorder->stop();
            if (m_page && m_goOn)
                m_page->showPlugin();
            end(write());
        });
    });
}

bool RecordRun::commitRows(int* rows)
{
    const QByteArray csv = m_log.toCsv(m_recorder->startedAtMsSinceEpoch());
    *rows = qMax(0, int(csv.count('\n')) - 1);
    // Set before the write is known to succeed, so that doKill never writes the file a second
    // time.
    m_written = true;
    return m_file.write(csv) == csv.size() && m_file.commit();
}

ExitCode RecordRun::write()
{
    if (!m_sawTraces)
        return fail(tr("--record: the page of axis %1 traces no readings, so there is nothing to record")
                        .arg(m_page ? m_page->motorNumber() : 0));
    int rows = 0;
    if (!commitRows(&rows))
        return fail(tr("--record: %1 could not be written: %2").arg(QDir::toNativeSeparators(m_path), m_file.errorString()));
    if (const int failed = m_recorder->failedReads()) {
        qCWarning(lcHost).noquote() << tr("--record: %1 of %2 reads of the readings failed; they have no row")
                                           .arg(failed)
                                           .arg(failed + m_recorder->takenReads());
        return ExitCode::Incomplete;
    }
    return ExitCode::Done;
}

bool RecordRun::doKill()
{
    if (m_wait)
        disconnect(m_wait, nullptr, this, nullptr);
    // Nothing to write if follow never succeeded, or if the file was already written.
    if (!m_recorder || m_written)
        return true;
    m_recorder->stop();
    int rows = 0;
    if (!commitRows(&rows)) {
        m_file.cancelWriting();
        m_kept = tr("%1 could not be written").arg(QDir::toNativeSeparators(m_path));
    } else {
        m_kept = tr("%1 holds the %n rows read until then", nullptr, rows).arg(QDir::toNativeSeparators(m_path));
    }
    return true;
}
