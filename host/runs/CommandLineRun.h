#pragma once

#include "ExitCode.h"
#include "HostOptions.h"
#include "RunMode.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class BatchRun;
class ConfigRun;
class HostWindow;
class ModuleLine;
class RecordRun;
class ToolsInterface;

// What the command line asked of a run once its window is up: the recording, the
// configuration files, the clicks, and the screenshots and dump of the shown module or
// of every module on the line. Its steps follow one another in the event loop, and
// every step's exit code adds up to the run's.
class CommandLineRun : public QObject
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
    // Does the rest and ends with finished(); a window that stays open only hears of
    // what failed.
    void start();

    // Ends the run before it is done (a signal, a lost line): no step follows and
    // finished() is not emitted. Returns what a recording kept, in words, if any.
    QString cutShort();

    // The axis to show again when the run ends, where the run chose one.
    int rememberedIndex(int shown) const;

signals:
    void finished(ExitCode code);

private:
    using Step = std::function<void()>;
    // Runs the next step, unless the run failed; a step calls next() when it is done.
    void next();
    void configStep(const QString& path, void (ConfigRun::*begin)(const QString&));
    // The screenshots and dumps of every module on the line, from the index-th on.
    void writeModule(int index, const std::function<void(ExitCode)>& done);

    HostOptions m_options;
    RunMode m_mode;
    HostWindow* m_window;
    ModuleLine* m_line;
    const ToolsInterface* m_tool;
    std::unique_ptr<RecordRun> m_record;
    std::unique_ptr<BatchRun> m_batch;
    std::unique_ptr<ConfigRun> m_configs;
    std::unique_ptr<BatchRun> m_moduleRun;
    QByteArray m_moduleDump;
    QByteArray m_dumps;
    ExitCode m_modulesCode;
    std::vector<Step> m_steps;
    size_t m_step = 0;
    ExitCode m_code;
    int m_rememberedIndex = -1;
};
