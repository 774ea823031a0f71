#include "RecordRun.h"

#include "BatchRun.h"
#include "HostLog.h"
#include "ReadingRecorder.h"
#include "ToolsInterface.h"
#include "RegularFile.h"

#include <QDir>
#include <QEventLoop>
#include <QTimer>

#include <cmath>

RecordRun::RecordRun(const QString& path, double seconds, QObject* parent)
    : QObject(parent)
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

bool RecordRun::start(ToolsInterface* page, QString* error)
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

ExitCode RecordRun::finish(BatchRun& batch, bool goOn)
{
    const qint64 left = qint64(std::ceil(m_seconds * 1000.0)) - m_recorder->elapsedMs();
    if (left > 0) {
        QEventLoop loop;
        QTimer::singleShot(int(left), &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Whatever was asked while recording is answered before the file is written, and
    // nothing more is asked meanwhile: the file holds exactly what was read.
    if (m_page)
        m_page->removeAllTraces();
    batch.waitForAnswers();
    m_recorder->stop();
    if (m_page && goOn)
        m_page->showPlugin();
    if (!m_sawTraces)
        return fail(tr("--record: the page of axis %1 traces no readings, so there is nothing to record")
                        .arg(m_page ? m_page->motorNumber() : 0));
    const QByteArray csv = m_log.toCsv(m_recorder->startedAtMsSinceEpoch());
    if (m_file.write(csv) != csv.size() || !m_file.commit())
        return fail(tr("--record: %1 could not be written: %2").arg(QDir::toNativeSeparators(m_path), m_file.errorString()));
    if (const int failed = m_recorder->failedReads()) {
        qCWarning(lcHost).noquote() << tr("--record: %1 of %2 reads of the readings failed; they have no row")
                                           .arg(failed)
                                           .arg(failed + m_recorder->takenReads());
        return ExitCode::Incomplete;
    }
    return ExitCode::Done;
}
