/*
 * Runs the command-line part of a session once the pages are shown: the --click requests, a visit
 * to every axis, the screenshots and the dump, ending in an exit code. Every step is asynchronous
 * and hands on to the next through a callback, usually by way of afterAnswers, which waits until
 * the module's command handler has had nothing pending for three turns of the event loop.
 * writeOutputs first shows every axis and then restores m_rememberedIndex. It refuses everything
 * if the line is lost, grabs all pictures into m_shots, writes them, and only then writes the
 * dump. clickOne and the slot it connects share m_failedWrites and m_lastStatus, which hold the
 * refusals seen during one click.
 */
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
#include <QPointer>
#include <QSaveFile>
#include <QImage>
#include <QPixmap>
#include <QTimer>

#include <cstdio>
#include <memory>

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

// Logs the message and returns false, so a bool method can fail and explain itself in one
// statement: return fail(...).
bool BatchRun::fail(const QString& message)
{
    qCWarning(lcHost).noquote() << message;
    return false;
}

bool BatchRun::lineLost()
{
    return m_line->state(connection()).isLost();
}

void BatchRun::afterAnswers(const Next& next)
{
    afterAnswers(next, 0);
}

// quietTurns counts consecutive checks that found nothing pending. With three quiet checks in a
// row (0, 1, 2), the third sees quietTurns + 1 == 3 and runs next. Any pending request starts the
// count again from 0 once the handler resumes.
void BatchRun::afterAnswers(const Next& next, int quietTurns)
{
    // A few turns of the event loop with nothing asked: the pages' deferred work, and what
    // it asked in turn, is done.
    constexpr int QuietTurns = 3;
    QTimer::singleShot(0, this, [this, next, quietTurns]() {
        CommandHandler* handler = connection()->handler();
        if (handler->pendingCount() == 0) {
            if (quietTurns + 1 >= QuietTurns)
                next();
            else
                afterAnswers(next, quietTurns + 1);
            return;
        }
        // Answers come through the event loop; whichever comes first of idle and a short
        // look again goes on.
        auto resumed = std::make_shared<bool>(false);
        auto idle = std::make_shared<QMetaObject::Connection>();
        const auto resume = [this, next, resumed, idle]() {
            // Disconnecting on every call also drops the idle connection when the timer wins, so a
            // later idle signal finds no slot.
            disconnect(*idle);
            if (*resumed)
                return;
            *resumed = true;
            afterAnswers(next, 0);
        };
        *idle = connect(handler, &CommandHandler::idle, this, resume);
        QTimer::singleShot(50, this, resume);
    });
}

void BatchRun::applyClicks(const std::function<void(bool ok)>& done)
{
    clickAt(0, done);
}

void BatchRun::clickAt(int index, const std::function<void(bool ok)>& done)
{
    // Walks the clicks in order by recursing from each click's callback. done(true) only runs
    // after the last click, and the first failure stops the walk with done(false).
    if (index >= m_options.clicks.size())
        return done(true);
    clickOne(m_options.clicks.at(index), [this, index, done](bool ok) {
        if (!ok)
            return done(false);
        clickAt(index + 1, done);
    });
}

// Looks up the widget by object name on the page shown now, so the caller must first show the
// click's axis. A host-bound parameter is clicked through its editor widget. Every failure path
// logs its own reason.
bool BatchRun::clickFound(const HostOptions::ClickRequest& click, QAbstractButton** found)
{
    const QString module = connection()->description().name();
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
    *found = button;
    return true;
}

void BatchRun::clickOne(const HostOptions::ClickRequest& click, const std::function<void(bool ok)>& done)
{
    const QString module = connection()->description().name();
    // Checked before setCurrentIndex, so an axis the module does not have is never shown.
    if (click.axis >= connection()->description().axisCount()) {
        fail(tr("--click %1: module %2 has no axis %3").arg(click.text, module).arg(click.axis));
        return done(false);
    }
    // A page is made when its axis is first shown.
    m_window->setCurrentIndex(click.axis);
    // The run later returns to this page, so after outputs the window shows the axis of the last
    // click.
    m_rememberedIndex = click.axis;
    afterAnswers([this, click, done]() {
        QAbstractButton* button = nullptr;
        if (!clickFound(click, &button))
            return done(false);
        if (!button->isVisibleTo(m_window->currentPage())) {
            fail(tr("--click %1: \"%2\" is hidden, so it cannot be clicked").arg(click.text, click.objectName));
            return done(false);
        }
        if (!button->isEnabled()) {
            fail(tr("--click %1: \"%2\" is disabled, so it cannot be clicked").arg(click.text, click.objectName));
            return done(false);
        }
        // Every write the click makes must reach the module and be taken.
        m_failedWrites = 0;
        m_lastStatus = Command::StatusOk;
        const auto watch = std::make_shared<QMetaObject::Connection>(connect(
            connection()->handler(), &CommandHandler::exchanged, this,
            [this](const Command& request, const Command& reply, bool) {
                if (request.command() == Command::SetAxisParameter && !reply.isOk()) {
                    ++m_failedWrites;
                    m_lastStatus = reply.status();
                }
            }));
        // The checked state is taken before the click so it can be compared once the answers are
        // in.
        const bool checkable = button->isCheckable();
        const bool checkedBefore = button->isChecked();
        // The button may be destroyed while the answers are handled. The QPointer becomes null
        // then, which counts as a failed change for a checkable button.
        QPointer<QAbstractButton> clicked(button);
        button->click();
        afterAnswers([this, click, done, watch, checkable, checkedBefore, clicked]() {
            // The watcher is disconnected here so writes from later clicks or page visits are not
            // charged to this click.
            disconnect(*watch);
            if (m_failedWrites > 0) {
                fail(tr("--click %1: the module did not take the change: %2")
                         .arg(click.text, Command::statusText(m_lastStatus)));
                return done(false);
            }
            // A check box that went back to where it was did not change the module either.
            if (checkable && (!clicked || clicked->isChecked() == checkedBefore)) {
                fail(tr("--click %1: the change did not reach the module").arg(click.text));
                return done(false);
            }
            done(true);
        });
    });
}

QString BatchRun::screenshotFolder(bool* fallback) const
{
    *fallback = m_mode.rendersFallbackScreenshots();
    // In the fallback mode the pictures go to "screenshots" under the working directory. Otherwise
    // the folder is the --screenshot option, and an empty option means no screenshots.
    return *fallback ? QDir::current().filePath(QStringLiteral("screenshots")) : m_options.screenshotDir;
}

bool BatchRun::hasOutputs() const
{
    bool fallback = false;
    // The fallback flag is not needed here; only whether a folder exists.
    return m_options.dump || !screenshotFolder(&fallback).isEmpty();
}

void BatchRun::writeOutputs(const std::function<void(ExitCode)>& done)
{
    // Pages are made as their axes are first shown: every axis is shown once.
    afterAnswers([this, done]() {
        visitPages(0, [this, done]() {
            if (lineLost()) {
                // Stale values must not pass for read ones: nothing is printed or written.
                fail(m_line->lostText(connection()));
                return done(ExitCode::Failed);
            }
            bool fallback = false;
            const QString folder = screenshotFolder(&fallback);
            // No folder means only the dump; writeDump still decides between Done, Incomplete and
            // Failed.
            if (folder.isEmpty())
                return done(writeDump());
            if (fallback
                && !HostText::printLine(stdout, tr("No display: the pages were rendered offscreen to %1")
                                                    .arg(QDir::toNativeSeparators(QDir(folder).absolutePath())))) {
                fail(tr("standard output could not be written"));
                return done(ExitCode::Failed);
            }
            // Cleared so pictures from an earlier call are not written again.
            m_shots.clear();
            takeShots(0, [this, folder, done]() {
                // When a dump is asked for, it goes to standard output, so the screenshot paths go
                // to standard error and the JSON stays alone.
                if (!writeScreenshots(folder, m_options.dump))
                    return done(ExitCode::Failed);
                done(writeDump());
            });
        });
    });
}

ExitCode BatchRun::writeDump()
{
    const QList<ToolsInterface*> pages = m_window->pages();
    if (m_options.dump) {
        DumpWriter writer(connection()->module(), m_toolName);
        writer.setBanner([this](const ToolsInterface* page) { return m_window->pageBanner(page); });
        DumpWriter::Link link;
        CommandHandler* handler = connection()->handler();
        link.state = m_line->state(connection()).name();
        link.requests = handler->requestCount();
        link.failed = handler->failedCount();
        const QByteArray json = writer.write(pages, link);
        // With several modules, each dump is appended to the shared buffer rather than printed, to
        // make one document. A short write or a failed flush of standard output fails the run.
        if (m_dumpSink)
            m_dumpSink->append(json);
        else if (std::fwrite(json.constData(), 1, size_t(json.size()), stdout) != size_t(json.size())
            || std::fflush(stdout) != 0)
        {
            fail(tr("the dump could not be written to standard output"));
            return ExitCode::Failed;
        }
    }
    // Runs even after a dump was written. Any value the pages show that could not be read turns
    // the code into Incomplete.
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

void BatchRun::visitPages(int index, const Next& next)
{
    // Past the last axis, the remembered page is shown again and its answers awaited before next
    // runs.
    if (index >= connection()->description().axisCount()) {
        m_window->setCurrentIndex(m_rememberedIndex);
        return afterAnswers(next);
    }
    m_window->setCurrentIndex(index);
    afterAnswers([this, index, next]() { visitPages(index + 1, next); });
}

void BatchRun::takeShots(int index, const Next& next)
{
    const QList<ToolsInterface*> pages = m_window->pages();
    // Counts the pages the window holds, which the visit before has made one per axis, and fetches
    // the list anew at each step.
    if (index >= pages.size()) {
        m_window->setCurrentIndex(m_rememberedIndex);
        return afterAnswers(next);
    }
    m_window->setCurrentIndex(index);
    afterAnswers([this, index, next]() {
        ToolsInterface* page = m_window->pages().value(index);
        const auto take = [this, index, next]() {
            const QList<ToolsInterface*> pages = m_window->pages();
            QString module = HostText::fileNamePart(connection()->description().name());
            // With several modules, the address keeps two modules of the same name from writing
            // the same file.
            if (m_several)
                module += QStringLiteral("-a%1").arg(connection()->module()->address());
            const QString path = QDir(screenshotFolderPath()).absoluteFilePath(
                QStringLiteral("%1-axis%2.png").arg(module).arg(pages.at(index)->motorNumber()));
            // Grabs the whole window, not only the page, and keeps the picture in memory until
            // writeScreenshots.
            m_shots.append(qMakePair(path, m_window->grab()));
            takeShots(index + 1, next);
        };
        // A page that traces live readings shows them only after the first round of reads.
        if (!page || !page->isTracing())
            return take();
        // Waits one trace interval plus 100 ms, then for the answers, so the first round of traced
        // readings is on the picture.
        QTimer::singleShot(ToolsInterface::traceInterval() + 100, this, [this, take]() { afterAnswers(take); });
    });
}

QString BatchRun::screenshotFolderPath() const
{
    bool fallback = false;
    return screenshotFolder(&fallback);
}

bool BatchRun::writeScreenshots(const QString& folder, bool pathsToStdErr)
{
    const QDir dir(folder);
    // Every page is taken before any file is written: a line lost halfway leaves no
    // pictures of values that were never read.
    if (lineLost())
        return fail(m_line->lostText(connection()));
    if (!QDir().mkpath(dir.absolutePath()))
        return fail(tr("screenshot folder %1 cannot be created").arg(QDir::toNativeSeparators(dir.absolutePath())));
    QString fault;
    // Every path is checked before any file is written, so a bad path fails the run without
    // leaving some pictures written and others not.
    for (const auto& shot : qAsConst(m_shots)) {
        if (!RegularFile::mayWrite(shot.first, &fault))
            return fail(tr("screenshot %1 cannot be written: %2").arg(QDir::toNativeSeparators(shot.first), fault));
    }
    for (const auto& shot : qAsConst(m_shots)) {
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
