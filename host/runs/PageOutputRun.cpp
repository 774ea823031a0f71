#include "PageOutputRun.h"

#include "AnswersJob.h"
#include "CommandHandler.h"
#include "DumpWriter.h"
#include "HostLog.h"
#include "HostText.h"
#include "HostWindow.h"
#include "KAVIModuleInterface.h"
#include "KnownValues.h"
#include "ModuleConnection.h"
#include "ModuleLine.h"
#include "RegularFile.h"
#include "SerialLink.h"
#include "ToolsInterface.h"

#include <QDir>
#include <QImage>
#include <QSaveFile>
#include <QTimer>

#include <cstdio>

namespace {

// Where a run's screenshots go: the folder asked for, or, for a run without a display
// asked for nothing else, a folder of the working directory.
QString screenshotFolder(const HostOptions& options, const RunMode& mode, bool* fallback)
{
    *fallback = mode.rendersFallbackScreenshots();
    return *fallback ? QDir::current().filePath(QStringLiteral("screenshots")) : options.screenshotDir;
}

} // namespace

PageOutputRun::PageOutputRun(const HostOptions& options, const RunMode& mode, HostWindow* window, ModuleLine* line,
                             QObject* parent)
    : RunJob(parent)
    , m_options(options)
    , m_mode(mode)
    , m_window(window)
    , m_line(line)
{
    m_folder = screenshotFolder(options, mode, &m_fallback);
}

PageOutputRun::~PageOutputRun() = default;

bool PageOutputRun::hasOutputs(const HostOptions& options, const RunMode& mode)
{
    bool fallback = false;
    return options.dump || !screenshotFolder(options, mode, &fallback).isEmpty();
}

ModuleConnection* PageOutputRun::connection() const
{
    return m_line->current();
}

bool PageOutputRun::lineLost() const
{
    return m_line->state(connection()).isLost();
}

void PageOutputRun::fail(const QString& message)
{
    end(ExitCode::Failed, message);
}

void PageOutputRun::afterAnswers(const std::function<void()>& then)
{
    m_wait = AnswersJob::startFor(connection()->handler(), this, then);
}

void PageOutputRun::doStart()
{
    // Pages are made as their axes are first shown: every axis is shown once.
    afterAnswers([this]() { visitPage(0); });
}

bool PageOutputRun::doKill()
{
    if (m_wait)
        disconnect(m_wait, nullptr, this, nullptr);
    return true;
}

void PageOutputRun::visitPage(int index)
{
    if (index >= connection()->description().axisCount()) {
        m_window->setCurrentIndex(m_shownIndex);
        return afterAnswers([this]() { pagesVisited(); });
    }
    m_window->setCurrentIndex(index);
    afterAnswers([this, index]() { visitPage(index + 1); });
}

void PageOutputRun::pagesVisited()
{
    // Stale values must not pass for read ones: nothing is printed or written.
    if (lineLost())
        return fail(m_line->lostText(connection()));
    if (m_folder.isEmpty())
        return end(writeDump());
    if (m_fallback
        && !HostText::printLine(stdout, tr("No display: the pages were rendered offscreen to %1")
                                            .arg(QDir::toNativeSeparators(QDir(m_folder).absolutePath()))))
        return fail(tr("standard output could not be written"));
    m_shots.clear();
    takeShot(0);
}

void PageOutputRun::takeShot(int index)
{
    const QList<ToolsInterface*> pages = m_window->pages();
    if (index >= pages.size()) {
        m_window->setCurrentIndex(m_shownIndex);
        return afterAnswers([this]() { shotsTaken(); });
    }
    m_window->setCurrentIndex(index);
    afterAnswers([this, index]() {
        ToolsInterface* page = m_window->pages().value(index);
        const auto take = [this, index]() {
            const QList<ToolsInterface*> pages = m_window->pages();
            QString module = HostText::fileNamePart(connection()->description().name());
            if (m_several)
                module += QStringLiteral("-a%1").arg(connection()->module()->address());
            const QString path = QDir(m_folder).absoluteFilePath(
                QStringLiteral("%1-axis%2.png").arg(module).arg(pages.at(index)->motorNumber()));
            m_shots.append(qMakePair(path, m_window->grab()));
            takeShot(index + 1);
        };
        // A page that traces live readings shows them only after the first round of reads.
        if (!page || !page->isTracing())
            return take();
        QTimer::singleShot(ToolsInterface::traceInterval() + 100, this, [this, take]() { afterAnswers(take); });
    });
}

void PageOutputRun::shotsTaken()
{
    if (writeScreenshots())
        end(writeDump());
}

bool PageOutputRun::writeScreenshots()
{
    const QDir dir(m_folder);
    // Every page is taken before any file is written: a line lost halfway leaves no
    // pictures of values that were never read.
    QString fault;
    if (lineLost())
        fault = m_line->lostText(connection());
    else if (!QDir().mkpath(dir.absolutePath()))
        fault = tr("screenshot folder %1 cannot be created").arg(QDir::toNativeSeparators(dir.absolutePath()));
    for (int i = 0; fault.isEmpty() && i < m_shots.size(); ++i) {
        const QString path = m_shots.at(i).first;
        QString why;
        if (!RegularFile::mayWrite(path, &why))
            fault = tr("screenshot %1 cannot be written: %2").arg(QDir::toNativeSeparators(path), why);
    }
    // Whoever runs this finds the pictures by the lines naming them; with a dump on
    // standard output they go to standard error.
    FILE* paths = m_options.dump ? stderr : stdout;
    for (int i = 0; fault.isEmpty() && i < m_shots.size(); ++i) {
        const auto& shot = m_shots.at(i);
        // Whole or not at all: a picture cut short by a full disk is not left behind.
        QSaveFile file(shot.first);
        if (!file.open(QIODevice::WriteOnly) || !shot.second.save(&file, "PNG") || !file.commit())
            fault = tr("screenshot %1 cannot be written").arg(QDir::toNativeSeparators(shot.first));
        else if (!HostText::printLine(paths, QDir::toNativeSeparators(shot.first)))
            fault = tr("the path of screenshot %1 could not be written").arg(QDir::toNativeSeparators(shot.first));
    }
    if (!fault.isEmpty())
        fail(fault);
    return fault.isEmpty();
}

ExitCode PageOutputRun::writeDump()
{
    const QList<ToolsInterface*> pages = m_window->pages();
    if (m_options.dump) {
        DumpWriter writer(connection()->module(), connection()->firmwareVersion(), m_toolName);
        writer.setBanner([this](const ToolsInterface* page) { return m_window->pageBanner(page); });
        DumpWriter::Link link;
        CommandHandler* handler = connection()->handler();
        link.state = m_line->state(connection()).name();
        link.requests = handler->requestCount();
        link.failed = handler->failedCount();
        const QByteArray json = writer.write(pages, link);
        if (m_dumpSink) {
            m_dumpSink->append(json);
        } else if (std::fwrite(json.constData(), 1, size_t(json.size()), stdout) != size_t(json.size())
                   || std::fflush(stdout) != 0) {
            qCWarning(lcHost).noquote() << tr("the dump could not be written to standard output");
            return ExitCode::Failed;
        }
    }
    const KnownValues known(connection()->module(), pages);
    if (known.unknown() > 0) {
        // Said here: the run still ends with a code that says what was written.
        qCWarning(lcHost).noquote() << tr("%1 of %2 values could not be read from %3")
                                           .arg(known.unknown())
                                           .arg(known.total())
                                           .arg(connection()->description().name());
        return ExitCode::Incomplete;
    }
    return ExitCode::Done;
}
