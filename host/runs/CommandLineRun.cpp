#include "CommandLineRun.h"

#include "BatchRun.h"
#include "ConfigRun.h"
#include "HostLog.h"
#include "HostWindow.h"
#include "ModuleConnection.h"
#include "ModuleLine.h"
#include "RecordRun.h"
#include "ToolsInterface.h"

#include <QTimer>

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

void CommandLineRun::start()
{
    ModuleConnection* module = m_line->current();
    m_batch = std::make_unique<BatchRun>(m_options, m_mode, m_window, m_line);
    m_batch->setToolName(m_tool->toolsName());
    m_batch->setRememberedIndex(m_window->currentIndex());
    m_configs = std::make_unique<ConfigRun>(module);
    m_configs->setReportStream(m_options.dump ? stderr : stdout);
    BatchRun* batch = m_batch.get();
    m_steps = {
        [this, module, batch]() {
            // The visible page asks first; the rest of the module is read behind it,
            // for the panel's account of every axis. A batch run shows every page and
            // so reads what they show; it asks for nothing else.
            if (!m_line->isSimulated() && !m_mode.isBatch())
                module->requestAll();
            // The pages of a batch run are made once their values are read.
            batch->afterAnswers([this]() { next(); });
        },
        [this, batch]() {
            if (m_options.applyConfig.isEmpty())
                return next();
            batch->afterAnswers([this]() { configStep(m_options.applyConfig, &ConfigRun::startApply); });
        },
        [this, batch]() {
            batch->applyClicks([this](bool ok) {
                if (!ok)
                    m_code += ExitCode::Failed;
                next();
            });
        },
        [this, batch]() {
            // The page to record was never made: nothing could be recorded.
            if (!m_options.recordFile.isEmpty() && !m_record && !startRecord(nullptr))
                m_code += ExitCode::Failed;
            const auto recorded = [this, batch]() {
                m_rememberedIndex = batch->rememberedIndex();
                // A window that stays open is left to the user from here on.
                if (!m_mode.isBatch() && m_code.isDone())
                    m_step = m_steps.size();
                next();
            };
            if (!m_record)
                return recorded();
            m_record->finish(batch, batch->hasOutputs() && m_window->currentPage() == m_record->page(),
                             [this, recorded](ExitCode code) {
                                 m_code += code;
                                 recorded();
                             });
        },
        [this]() {
            if (m_options.saveConfig.isEmpty())
                return next();
            configStep(m_options.saveConfig, &ConfigRun::startSave);
        },
        [this]() {
            if (m_options.diffConfig.isEmpty())
                return next();
            configStep(m_options.diffConfig, &ConfigRun::startDiff);
        },
        [this, batch]() {
            if (!batch->hasOutputs())
                return next();
            const auto written = [this](ExitCode code) {
                m_code += code;
                next();
            };
            if (m_line->count() > 1 || m_options.scan)
                writeModule(0, written);
            else
                batch->writeOutputs(written);
        },
    };
    m_step = 0;
    next();
}

void CommandLineRun::next()
{
    if (m_code.isFailed() || m_step >= m_steps.size()) {
        m_step = m_steps.size();
        emit finished(m_code);
        return;
    }
    m_steps.at(m_step++)();
}

void CommandLineRun::configStep(const QString& path, void (ConfigRun::*begin)(const QString&))
{
    connect(m_configs.get(), &ConfigRun::finished, this, [this](ExitCode code) {
        disconnect(m_configs.get(), &ConfigRun::finished, this, nullptr);
        m_code += code;
        next();
    });
    (m_configs.get()->*begin)(path);
}

QString CommandLineRun::cutShort()
{
    // Nothing more is asked of the module: every step and its callbacks go with the run.
    m_step = m_steps.size();
    const QString kept = m_record ? m_record->cutShort() : QString();
    m_moduleRun.reset();
    m_batch.reset();
    m_configs.reset();
    return kept;
}

void CommandLineRun::writeModule(int index, const std::function<void(ExitCode)>& done)
{
    // One document of every module found, each shaped like a dump of that module alone.
    if (index >= m_line->count()) {
        m_moduleRun.reset();
        if (m_options.dump) {
            const QByteArray json = "{\n\"modules\": [\n" + m_dumps + "\n]\n}\n";
            if (std::fwrite(json.constData(), 1, size_t(json.size()), stdout) != size_t(json.size())
                || std::fflush(stdout) != 0) {
                qCWarning(lcHost).noquote() << tr("the dump could not be written to standard output");
                return done(ExitCode::Failed);
            }
        }
        return done(m_modulesCode);
    }
    if (index == 0) {
        m_dumps.clear();
        m_modulesCode = ExitCode::Done;
    }
    m_line->setCurrentIndex(index);
    m_moduleRun = std::make_unique<BatchRun>(m_options, m_mode, m_window, m_line);
    m_moduleRun->setToolName(m_tool->toolsName());
    m_moduleDump.clear();
    m_moduleRun->setOneOfSeveral(&m_moduleDump);
    m_moduleRun->writeOutputs([this, index, done](ExitCode result) {
        if (result.isFailed())
            return done(result);
        m_modulesCode += result;
        if (!m_moduleDump.isEmpty()) {
            if (!m_dumps.isEmpty())
                m_dumps += ",\n";
            m_dumps += m_moduleDump.trimmed();
        }
        // The run that called back goes once its call is over.
        QTimer::singleShot(0, this, [this, index, done]() { writeModule(index + 1, done); });
    });
}
