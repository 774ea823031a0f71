#pragma once

#include "HostOptions.h"
#include "RunJob.h"
#include "RunMode.h"

#include <functional>
#include <memory>

class CommandLineRun;
class HostWindow;
class LineSession;
class ModuleCatalog;
class ToolsInterface;
class RunJob;

// A run that works on the module at the address the command line names (or on every
// module of a scanned line): it opens the line, writes and reads single values (--set,
// --get), shows the pages and does the rest the command line asked (CommandLineRun).
// Its result comes when that is over; a window that stays open is the user's from then on.
class ModuleRun : public RunJob
{
    Q_OBJECT
public:
    // showWindow shows the window once the pages are made. The session, window and tool
    // outlive the run.
    ModuleRun(const HostOptions& options, const RunMode& mode, const ModuleCatalog& catalog, LineSession* session,
              HostWindow* window, ToolsInterface* tool, const std::function<void()>& showWindow,
              QObject* parent = nullptr);
    ~ModuleRun() override;

    ModuleLine* line() const override;
    QString keptText() const override;
    // The axis to show again when the run ends.
    int rememberedIndex(int shown) const;

private:
    void doStart() override;
    bool doKill() override;
    void opened(const QString& error);
    // --get, and --set on a line: before any page, which then shows their outcome.
    void runValues();
    // The pages are made: the window shows them, then the rest of the command line runs.
    void showPages();
    void fail(const QString& message);

    HostOptions m_options;
    RunMode m_mode;
    const ModuleCatalog& m_catalog;
    LineSession* m_session;
    HostWindow* m_window;
    std::function<void()> m_showWindow;
    std::unique_ptr<CommandLineRun> m_commandLine;
    // The single values asked for (--get, --set on a line), --undo or --restore.
    std::unique_ptr<RunJob> m_values;
    ExitCode m_code;
    // The journal's newest entry when the run began.
    int m_journalMark = 0;
};
