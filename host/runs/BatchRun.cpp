#include "BatchRun.h"

#include "CommandHandler.h"
#include "Command.h"
#include "DumpWriter.h"
#include "HostLog.h"
#include "HostText.h"
#include "HostWindow.h"
#include "KAVIModuleInterface.h"
#include "KAVIParameter.h"
#include "KnownValues.h"
#include "ModuleConnection.h"
#include "ModuleLine.h"
#include "SerialLink.h"
#include "ToolsInterface.h"
#include "XmlParameterWidget.h"
#include "RegularFile.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QSaveFile>
#include <QImage>
#include <QPixmap>
#include <QTimer>

#include <cstdio>

BatchRun::BatchRun(const HostOptions& options, const RunMode& mode, HostWindow* window, ModuleLine* line,
                   QObject* parent)
    : QObject(parent)
    , m_options(options)
    , m_mode(mode)
    , m_window(window)
    , m_line(line)
{
}

ModuleConnection* BatchRun::connection() const
{
    return m_line->current();
}

bool BatchRun::fail(const QString& message)
{
    qCWarning(lcHost).noquote() << message;
    return false;
}

bool BatchRun::lineLost()
{
    return m_line->state(connection()).isLost();
}

void BatchRun::settle()
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

void BatchRun::waitForAnswers()
{
    CommandHandler* handler = connection()->handler();
    // Answers come through the event loop; a handler served at once has none pending.
    while (handler->pendingCount() > 0) {
        QEventLoop loop;
        connect(handler, &CommandHandler::idle, &loop, &QEventLoop::quit);
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }
    settle();
}

bool BatchRun::applyClicks()
{
    for (const HostOptions::ClickRequest& click : qAsConst(m_options.clicks)) {
        if (!clickOne(click))
            return false;
    }
    return true;
}

bool BatchRun::clickOne(const HostOptions::ClickRequest& click)
{
    const QString module = connection()->description().name();
    if (click.axis >= connection()->description().axisCount())
        return fail(tr("--click %1: module %2 has no axis %3").arg(click.text, module).arg(click.axis));
    // A page is made when its axis is first shown.
    m_window->setCurrentIndex(click.axis);
    waitForAnswers();
    ToolsInterface* page = m_window->currentPage();
    if (!page)
        return fail(tr("--click %1: module %2 has no page for axis %3").arg(click.text, module).arg(click.axis));
    QWidget* widget = page->findChild<QWidget*>(click.objectName);
    if (!widget)
        return fail(tr("--click %1: the page of axis %2 has no widget \"%3\"").arg(click.text).arg(click.axis).arg(click.objectName));
    auto* button = qobject_cast<QAbstractButton*>(widget);
    // A bound flag is a check box inside the host's widget; the user clicks that.
    if (auto* bound = qobject_cast<XmlParameterWidget*>(widget))
        button = qobject_cast<QAbstractButton*>(bound->editor());
    if (!button)
        return fail(tr("--click %1: \"%2\" is a %3, not a button or check box")
                        .arg(click.text, click.objectName, QString::fromLatin1(widget->metaObject()->className())));
    m_window->setCurrentIndex(click.axis);
    m_rememberedIndex = click.axis;
    waitForAnswers();
    if (!button->isVisibleTo(page))
        return fail(tr("--click %1: \"%2\" is hidden, so it cannot be clicked").arg(click.text, click.objectName));
    if (!button->isEnabled())
        return fail(tr("--click %1: \"%2\" is disabled, so it cannot be clicked").arg(click.text, click.objectName));

    // Every write the click makes must reach the module and be taken.
    int failedWrites = 0;
    int lastStatus = Command::StatusOk;
    const QMetaObject::Connection watch = connect(
        connection()->handler(), &CommandHandler::exchanged, this,
        [&failedWrites, &lastStatus](const Command& request, const Command& reply, bool) {
            if (request.command() == Command::SetAxisParameter && !reply.isOk()) {
                ++failedWrites;
                lastStatus = reply.status();
            }
        });
    const bool checkable = button->isCheckable();
    const bool checkedBefore = button->isChecked();
    button->click();
    waitForAnswers();
    disconnect(watch);
    if (failedWrites > 0)
        return fail(tr("--click %1: the module did not take the change: %2").arg(click.text, Command::statusText(lastStatus)));
    // A check box that went back to where it was did not change the module either.
    if (checkable && button->isChecked() == checkedBefore)
        return fail(tr("--click %1: the change did not reach the module").arg(click.text));
    return true;
}

QString BatchRun::screenshotFolder(bool* fallback) const
{
    *fallback = m_mode.rendersFallbackScreenshots();
    return *fallback ? QDir::current().filePath(QStringLiteral("screenshots")) : m_options.screenshotDir;
}

bool BatchRun::hasOutputs() const
{
    bool fallback = false;
    return m_options.dump || !screenshotFolder(&fallback).isEmpty();
}

ExitCode BatchRun::writeOutputs()
{
    bool fallback = false;
    const QString folder = screenshotFolder(&fallback);

    waitForAnswers();
    // Pages are made as their axes are first shown: every axis is shown once.
    visitEveryPage();
    const QList<ToolsInterface*> pages = m_window->pages();
    if (lineLost()) {
        // Stale values must not pass for read ones: nothing is printed or written.
        fail(tr("the line to module %1 was lost: %2").arg(connection()->description().name(), m_line->serialLink()->lostReason()));
        return ExitCode::Failed;
    }
    if (!folder.isEmpty()) {
        if (fallback
            && !HostText::printLine(stdout, tr("No display: the pages were rendered offscreen to %1")
                                                .arg(QDir::toNativeSeparators(QDir(folder).absolutePath())))) {
            fail(tr("standard output could not be written"));
            return ExitCode::Failed;
        }
        if (!writeScreenshots(folder, m_options.dump))
            return ExitCode::Failed;
    }
    if (m_options.dump) {
        DumpWriter writer(connection()->module(), m_toolName);
        writer.setBanner([this](const ToolsInterface* page) { return m_window->pageBanner(page); });
        DumpWriter::Link link;
        CommandHandler* handler = connection()->handler();
        link.state = m_line->state(connection()).name();
        link.requests = handler->requestCount();
        link.failed = handler->failedCount();
        const QByteArray json = writer.write(pages, link);
        if (m_dumpSink)
            m_dumpSink->append(json);
        else if (std::fwrite(json.constData(), 1, size_t(json.size()), stdout) != size_t(json.size())
            || std::fflush(stdout) != 0)
        {
            fail(tr("the dump could not be written to standard output"));
            return ExitCode::Failed;
        }
    }
    const KnownValues known(connection()->module(), pages);
    if (known.unknown() > 0) {
        fail(tr("%1 of %2 values could not be read from %3")
                 .arg(known.unknown())
                 .arg(known.total())
                 .arg(connection()->description().name()));
        return ExitCode::Incomplete;
    }
    return ExitCode::Done;
}

void BatchRun::visitEveryPage()
{
    for (int index = 0; index < connection()->description().axisCount(); ++index) {
        m_window->setCurrentIndex(index);
        waitForAnswers();
    }
    m_window->setCurrentIndex(m_rememberedIndex);
    waitForAnswers();
}

void BatchRun::waitForTraces(ToolsInterface* page)
{
    // A page that traces live readings shows them only after the first round of reads.
    if (!page->isTracing())
        return;
    QEventLoop loop;
    QTimer::singleShot(ToolsInterface::traceInterval() + 100, &loop, &QEventLoop::quit);
    loop.exec();
    waitForAnswers();
}

bool BatchRun::writeScreenshots(const QString& folder, bool pathsToStdErr)
{
    const QDir dir(folder);
    QString module = HostText::fileNamePart(connection()->description().name());
    if (m_several)
        module += QStringLiteral("-a%1").arg(connection()->module()->address());
    const QList<ToolsInterface*> pages = m_window->pages();
    // Every page is taken before any file is written: a line lost halfway leaves no
    // pictures of values that were never read.
    QList<QPair<QString, QPixmap>> shots;
    for (int index = 0; index < pages.size(); ++index) {
        m_window->setCurrentIndex(index);
        waitForAnswers();
        waitForTraces(pages.at(index));
        const QString path =
            dir.absoluteFilePath(QStringLiteral("%1-axis%2.png").arg(module).arg(pages.at(index)->motorNumber()));
        shots.append(qMakePair(path, m_window->grab()));
    }
    m_window->setCurrentIndex(m_rememberedIndex);
    waitForAnswers();
    if (lineLost())
        return fail(tr("the line to module %1 was lost: %2").arg(connection()->description().name(), m_line->serialLink()->lostReason()));
    if (!QDir().mkpath(dir.absolutePath()))
        return fail(tr("screenshot folder %1 cannot be created").arg(QDir::toNativeSeparators(dir.absolutePath())));
    QString fault;
    for (const auto& shot : qAsConst(shots)) {
        if (!RegularFile::mayWrite(shot.first, &fault))
            return fail(tr("screenshot %1 cannot be written: %2").arg(QDir::toNativeSeparators(shot.first), fault));
    }
    for (const auto& shot : qAsConst(shots)) {
        // Whole or not at all: a picture cut short by a full disk is not left behind.
        QSaveFile file(shot.first);
        if (!file.open(QIODevice::WriteOnly) || !shot.second.save(&file, "PNG") || !file.commit())
            return fail(tr("screenshot %1 cannot be written").arg(QDir::toNativeSeparators(shot.first)));
        // Whoever runs this finds the pictures by these lines.
        if (!HostText::printLine(pathsToStdErr ? stderr : stdout, QDir::toNativeSeparators(shot.first)))
            return fail(tr("the path of screenshot %1 could not be written").arg(QDir::toNativeSeparators(shot.first)));
    }
    return true;
}
