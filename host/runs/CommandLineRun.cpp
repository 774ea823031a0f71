#include "CommandLineRun.h"

#include "BatchRun.h"
#include "ConfigRun.h"
#include "HostLog.h"
#include "HostWindow.h"
#include "ModuleConnection.h"
#include "ModuleLine.h"
#include "RecordRun.h"
#include "ToolsInterface.h"

#include <cstdio>

CommandLineRun::CommandLineRun(const HostOptions& options, const RunMode& mode, HostWindow* window, ModuleLine* line,
                               const ToolsInterface* tool, QObject* parent)
    : QObject(parent)
    , m_options(options)
    , m_mode(mode)
    , m_window(window)
    , m_line(line)
    , m_tool(tool)
{
}

CommandLineRun::~CommandLineRun() = default;

bool CommandLineRun::startRecord(ToolsInterface* page)
{
    // Only the page the window opens at, the first one made.
    if (m_options.recordFile.isEmpty() || m_record)
        return true;
    if (!page) {
        qCWarning(lcHost).noquote()
            << tr("--record: module %1 has no page to record").arg(m_line->current()->description().name());
        return false;
    }
    m_record = std::make_unique<RecordRun>(m_options.recordFile, m_options.recordSeconds);
    QString error;
    if (m_record->start(page, &error))
        return true;
    qCWarning(lcHost).noquote() << error;
    return false;
}

int CommandLineRun::rememberedIndex(int shown) const
{
    return m_rememberedIndex >= 0 ? m_rememberedIndex : shown;
}

ExitCode CommandLineRun::run()
{
    ModuleConnection* module = m_line->current();
    BatchRun batch(m_options, m_mode, m_window, m_line);
    batch.setToolName(m_tool->toolsName());
    batch.setRememberedIndex(m_window->currentIndex());
    // The visible page asks first; the rest of the module is read behind it, for the
    // panel's account of every axis. A batch run shows every page and so reads what
    // they show; it asks for nothing else.
    if (!m_line->isSimulated() && !m_mode.isBatch())
        module->requestAll();
    // The pages of a batch run are made once their values are read.
    if (m_mode.isBatch())
        batch.waitForAnswers();
    batch.settle();
    ExitCode code;
    ConfigRun configs(module);
    configs.setReportStream(m_options.dump ? stderr : stdout);
    if (!m_options.applyConfig.isEmpty()) {
        batch.waitForAnswers();
        code += configs.apply(m_options.applyConfig);
    }
    if (!code.isFailed() && !batch.applyClicks())
        code += ExitCode::Failed;
    if (!code.isFailed() && m_record)
        code += m_record->finish(batch, batch.hasOutputs() && m_window->currentPage() == m_record->page());
    m_rememberedIndex = batch.rememberedIndex();
    if (!m_mode.isBatch() && code.isDone())
        return code;
    if (!code.isFailed() && !m_options.saveConfig.isEmpty())
        code += configs.save(m_options.saveConfig);
    if (!code.isFailed() && !m_options.diffConfig.isEmpty())
        code += configs.diff(m_options.diffConfig);
    if (!code.isFailed() && batch.hasOutputs())
        code += m_line->count() > 1 || m_options.scan ? writeEveryModule() : batch.writeOutputs();
    return code;
}

ExitCode CommandLineRun::writeEveryModule()
{
    // One document of every module found, each shaped like a dump of that module alone.
    QByteArray dumps;
    ExitCode code;
    for (int index = 0; index < m_line->count(); ++index) {
        m_line->setCurrentIndex(index);
        BatchRun run(m_options, m_mode, m_window, m_line);
        run.setToolName(m_tool->toolsName());
        QByteArray dump;
        run.setOneOfSeveral(&dump);
        const ExitCode result = run.writeOutputs();
        if (result.isFailed())
            return result;
        code += result;
        if (!dump.isEmpty()) {
            if (!dumps.isEmpty())
                dumps += ",\n";
            dumps += dump.trimmed();
        }
    }
    if (m_options.dump) {
        const QByteArray json = "{\n\"modules\": [\n" + dumps + "\n]\n}\n";
        if (std::fwrite(json.constData(), 1, size_t(json.size()), stdout) != size_t(json.size())
            || std::fflush(stdout) != 0) {
            qCWarning(lcHost).noquote() << tr("the dump could not be written to standard output");
            return ExitCode::Failed;
        }
    }
    return code;
}
