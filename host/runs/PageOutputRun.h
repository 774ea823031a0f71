#pragma once

#include "HostOptions.h"
#include "RunJob.h"
#include "RunMode.h"

#include <QList>
#include <QPair>
#include <QPixmap>
#include <QPointer>

#include <functional>

class AnswersJob;
class HostWindow;
class ModuleConnection;

// The screenshots and the dump of the line's shown module: every page is shown once, so
// that it is made and its values read, then pictured; the files are written once every
// page is taken. Its code says whether all of it was done with values the module really
// gave: Failed for something that could not be done (nothing is printed or written for a
// lost line), Incomplete when some values the pages show could not be read.
class PageOutputRun : public RunJob
{
    Q_OBJECT
public:
    PageOutputRun(const HostOptions& options, const RunMode& mode, HostWindow* window, ModuleLine* line,
                  QObject* parent = nullptr);
    ~PageOutputRun() override;

    // Whether a run has outputs: asked for, or the pictures of a run without a display
    // that was asked for nothing else.
    static bool hasOutputs(const HostOptions& options, const RunMode& mode);

    // The tool's name, for the dump.
    void setToolName(const QString& name) { m_toolName = name; }
    // Several modules in one run: screenshots are named MODULE-aADDRESS-axisN, and the
    // dump goes into *sink, for one document of them all.
    void setOneOfSeveral(QByteArray* dumpSink)
    {
        m_several = true;
        m_dumpSink = dumpSink;
    }
    // The index of the page shown again once every page was visited.
    void setShownIndex(int index) { m_shownIndex = index; }

    ModuleLine* line() const override { return m_line; }

private:
    void doStart() override;
    bool doKill() override;
    void afterAnswers(const std::function<void()>& then);
    void pagesVisited();
    void visitPage(int index);
    void takeShot(int index);
    void shotsTaken();
    bool writeScreenshots();
    ExitCode writeDump();
    bool lineLost() const;
    ModuleConnection* connection() const;
    void fail(const QString& message);

    HostOptions m_options;
    RunMode m_mode;
    HostWindow* m_window;
    ModuleLine* m_line;
    QString m_toolName;
    QByteArray* m_dumpSink = nullptr;
    bool m_several = false;
    int m_shownIndex = 0;
    // Where the screenshots go (empty: none), and whether that is the fallback folder.
    QString m_folder;
    bool m_fallback = false;
    QPointer<AnswersJob> m_wait;
    // The pictures taken, written once every page is taken.
    QList<QPair<QString, QPixmap>> m_shots;
};
