#pragma once

#include "ExitCode.h"
#include "HostOptions.h"
#include "RunMode.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QPixmap>
#include <QString>

#include <functional>

class QAbstractButton;
class HostWindow;
class ModuleConnection;
class ModuleLine;
class ToolsInterface;

// What a run from the command line does with the pages once they are shown: the
// clicks, the screenshots and the dump, and an exit code that says whether all of it
// was done with values the module really gave: Failed for something that could not be
// done (nothing is printed or written for a lost line), Incomplete when some values the
// pages show could not be read.
class BatchRun : public QObject
{
    Q_OBJECT
public:
    // Works on the line's shown module.
    BatchRun(const HostOptions& options, const RunMode& mode, HostWindow* window, ModuleLine* line,
             QObject* parent = nullptr);

    // The tool's name, for the dump.
    void setToolName(const QString& name) { m_toolName = name; }
    // Several modules in one run: screenshots are named MODULE-aADDRESS-axisN, and the
    // dump goes into *sink, for one document of them all.
    void setOneOfSeveral(QByteArray* dumpSink)
    {
        m_several = true;
        m_dumpSink = dumpSink;
    }
    // The index of the page to show again when the run ends.
    void setRememberedIndex(int index) { m_rememberedIndex = index; }
    int rememberedIndex() const { return m_rememberedIndex; }

    using Next = std::function<void()>;

    // Clicks what --click names, in order; done runs with false once one failed, its
    // reason said once.
    void applyClicks(const std::function<void(bool ok)>& done);
    // Whether the run writes screenshots or a dump: asked for, or the pictures of a run
    // without a display that was asked for nothing else.
    bool hasOutputs() const;
    // Writes the screenshots and the dump that were asked for; done runs with the code.
    void writeOutputs(const std::function<void(ExitCode)>& done);

    // Runs next once nothing is queued or in flight on the module's channel and the
    // pages' deferred work has had its turns (it may ask the module again).
    void afterAnswers(const Next& next);

private:
    void clickAt(int index, const std::function<void(bool ok)>& done);
    void clickOne(const HostOptions::ClickRequest& click, const std::function<void(bool ok)>& done);
    bool clickFound(const HostOptions::ClickRequest& click, QAbstractButton** button);
    void afterAnswers(const Next& next, int quietTurns);
    QString screenshotFolder(bool* fallback) const;
    QString screenshotFolderPath() const;
    void takeShots(int index, const Next& next);
    bool writeScreenshots(const QString& folder, bool pathsToStdErr);
    ExitCode writeDump();
    void visitPages(int index, const Next& next);
    bool lineLost();
    ModuleConnection* connection() const;
    bool fail(const QString& message);

    HostOptions m_options;
    RunMode m_mode;
    HostWindow* m_window;
    ModuleLine* m_line;
    QString m_toolName;
    QByteArray* m_dumpSink = nullptr;
    bool m_several = false;
    int m_rememberedIndex = 0;
    // The pictures taken, written once every page is taken.
    QList<QPair<QString, QPixmap>> m_shots;
    // The writes a click made that the module refused, and the last refusal.
    int m_failedWrites = 0;
    int m_lastStatus = 0;
};
