#pragma once

#include "ConfigRun.h"
#include "HostOptions.h"
#include "RunJob.h"
#include "RunMode.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class HostWindow;
class ModuleLine;
class RecordRun;
class ToolsInterface;

// What the command line asked of a run once its window is up: the recording, the
// configuration files, the clicks, and the screenshots and dump of the shown module or
// of every module on the line. Its steps follow one another in the event loop, and
// every step's exit code adds up to the run's. Killed, it stops where it is: no step
// follows, and a recording writes the rows it has (keptText()).
class CommandLineRun : public RunJob
{
    Q_OBJECT
public:
    // The tool is the plugin's root object, which is named once it serves a module.
    CommandLineRun(const HostOptions& options, const RunMode& mode, HostWindow* window, ModuleLine* line,
                   const ToolsInterface* tool, QObject* parent = nullptr);
    ~CommandLineRun() override;

    // Starts the recording the options ask for on the page the window opens at, before
    // the page is shown, so its first reading is recorded too.
    bool startRecord(ToolsInterface* page);

    ModuleLine* line() const override { return m_line; }
    QString keptText() const override { return m_kept; }
    // Not every value written before this run (--set) took: --store stores nothing.
    void holdStore() { m_storeHeld = true; }
    // The axis to show again when the run ends, where the run chose one.
    int rememberedIndex(int shown) const;

private:
    // Does the rest; a window that stays open only hears of what failed.
    void doStart() override;
    bool doKill() override;
    using Step = std::function<void()>;
    // Runs the next step, unless the run failed; a step calls next() when it is done.
    void next();
    // Runs a step's job, owned until the next: its code adds up to the run's, its reason
    // is said, then (when given) runs, then the next step.
    void runStep(Job* job, const std::function<void()>& then = {});
    void follow(Job* job, const std::function<void()>& then = {});
    // The screenshots and dumps of every module on the line, from the index-th on.
    void writeModule(int index);

    HostOptions m_options;
    RunMode m_mode;
    HostWindow* m_window;
    ModuleLine* m_line;
    const ToolsInterface* m_tool;
    std::unique_ptr<RecordRun> m_record;
    // The step's job under way, or the last one's.
    std::unique_ptr<Job> m_stepJob;
    QByteArray m_moduleDump;
    QByteArray m_dumps;
    std::vector<Step> m_steps;
    size_t m_step = 0;
    ExitCode m_code;
    // The page shown when the run started, or of the last click: shown again after the
    // pages were visited, and remembered for the next start.
    int m_shownIndex = 0;
    int m_rememberedIndex = -1;
    QString m_kept;
    bool m_storeHeld = false;
};
