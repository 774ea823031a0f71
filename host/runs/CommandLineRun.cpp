#include "CommandLineRun.h"

#include "AnswersJob.h"
#include "ClickRun.h"
#include "ConfigRun.h"
#include "HostLog.h"
#include "HostWindow.h"
#include "ModuleConnection.h"
#include "ModuleLine.h"
#include "PageOutputRun.h"
#include "RecordRun.h"
#include "ToolsInterface.h"

#include <cstdio>

CommandLineRun::CommandLineRun(const HostOptions& options, const RunMode& mode, HostWindow* window, ModuleLine* line,
                               const ToolsInterface* tool, QObject* parent)
    : RunJob(parent)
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
    if (m_record->follow(page, m_line->current()->handler(), &error))
        return true;
    qCWarning(lcHost).noquote() << error;
    return false;
}

int CommandLineRun::rememberedIndex(int shown) const
{
    return m_rememberedIndex >= 0 ? m_rememberedIndex : shown;
}

void CommandLineRun::doStart()
{
    ModuleConnection* module = m_line->current();
    m_shownIndex = m_window->currentIndex();
    m_steps = {
        [this, module]() {
            // The visible page asks first; the rest of the module is read behind it,
            // for the panel's account of every axis. A batch run shows every page and
            // so reads what they show; it asks for nothing else.
            if (!m_line->isSimulated() && !m_mode.isBatch())
                module->requestAll();
            // The pages of a batch run are made once their values are read.
            runStep(new AnswersJob(module->handler()));
        },
        [this]() {
            // What the pages' deferred work asked once they were shown is in too.
            if (!m_options.appliesConfig())
                return next();
            runStep(new AnswersJob(m_line->current()->handler()));
        },
        [this]() {
            if (!m_options.appliesConfig())
                return next();
            // No file: the description's defaults.
            runStep(new ConfigRun(m_line->current(), ConfigRun::Action::Apply, m_options.applyConfig));
        },
        [this]() {
            if (m_options.clicks.isEmpty())
                return next();
            auto* clicks = new ClickRun(m_options.clicks, m_window, m_line);
            runStep(clicks, [this, clicks]() {
                if (clicks->clickedAxis() >= 0)
                    m_shownIndex = clicks->clickedAxis();
            });
        },
        [this]() {
            if (!m_options.store)
                return next();
            // What did not take is not made to last.
            if (m_storeHeld || !m_code.isDone()) {
                qCWarning(lcHost).noquote() << tr("--store: nothing was stored, as not every value written took");
                m_code += ExitCode::Incomplete;
                return next();
            }
            runStep(new ConfigRun(m_line->current(), ConfigRun::Action::Store, QString()));
        },
        [this]() {
            // The page to record was never made: nothing could be recorded.
            if (!m_options.recordFile.isEmpty() && !m_record && !startRecord(nullptr))
                m_code += ExitCode::Failed;
            // A batch run went through pages the user never chose; a window is left on the
            // axis the user shows last.
            if (m_mode.isBatch())
                m_rememberedIndex = m_shownIndex;
            // A window that stays open is left to the user from here on.
            const auto recorded = [this]() {
                if (!m_mode.isBatch() && m_code.isDone())
                    m_step = m_steps.size();
            };
            if (!m_record) {
                recorded();
                return next();
            }
            m_record->setGoOn(PageOutputRun::hasOutputs(m_options, m_mode)
                              && m_window->currentPage() == m_record->page());
            follow(m_record.get(), recorded);
        },
        [this]() {
            if (m_options.saveConfig.isEmpty())
                return next();
            runStep(new ConfigRun(m_line->current(), ConfigRun::Action::Save, m_options.saveConfig));
        },
        [this]() {
            if (m_options.diffConfig.isEmpty())
                return next();
            runStep(new ConfigRun(m_line->current(), ConfigRun::Action::Diff, m_options.diffConfig));
        },
        [this]() {
            if (!PageOutputRun::hasOutputs(m_options, m_mode))
                return next();
            if (m_line->count() > 1 || m_options.scan)
                return writeModule(0);
            auto* outputs = new PageOutputRun(m_options, m_mode, m_window, m_line);
            outputs->setToolName(m_tool->toolsName());
            outputs->setShownIndex(m_shownIndex);
            runStep(outputs);
        },
    };
    m_step = 0;
    next();
}

void CommandLineRun::next()
{
    if (m_code.isFailed() || m_step >= m_steps.size()) {
        m_step = m_steps.size();
        end(m_code);
        return;
    }
    m_steps.at(m_step++)();
}

void CommandLineRun::runStep(Job* job, const std::function<void()>& then)
{
    // The one before may still be telling its result.
    if (m_stepJob)
        m_stepJob.release()->deleteLater();
    m_stepJob.reset(job);
    if (auto* config = qobject_cast<ConfigRun*>(job))
        config->setReportStream(m_options.dump ? stderr : stdout);
    follow(job, then);
}

void CommandLineRun::follow(Job* job, const std::function<void()>& then)
{
    connect(job, &Job::result, this, [this, job, then]() {
        if (auto* run = qobject_cast<RunJob*>(job)) {
            m_code += run->exitCode();
            if (!run->errorText().isEmpty())
                qCWarning(lcHost).noquote() << run->errorText();
        } else if (job->error() != NoError) {
            m_code += ExitCode::Failed;
        }
        if (then)
            then();
        next();
    });
    job->start();
}

bool CommandLineRun::doKill()
{
    // Nothing more is asked of the module: every step and its callbacks go with the run.
    m_step = m_steps.size();
    if (m_record) {
        disconnect(m_record.get(), nullptr, this, nullptr);
        m_record->kill();
        m_kept = m_record->keptText();
    }
    if (m_stepJob) {
        disconnect(m_stepJob.get(), nullptr, this, nullptr);
        m_stepJob->kill();
    }
    m_stepJob.reset();
    m_dumps.clear();
    return true;
}

void CommandLineRun::writeModule(int index)
{
    // One document of every module found, each shaped like a dump of that module alone.
    if (index >= m_line->count()) {
        if (m_options.dump) {
            const QByteArray json = "{\n\"modules\": [\n" + m_dumps + "\n]\n}\n";
            if (std::fwrite(json.constData(), 1, size_t(json.size()), stdout) != size_t(json.size())
                || std::fflush(stdout) != 0) {
                qCWarning(lcHost).noquote() << tr("the dump could not be written to standard output");
                m_code += ExitCode::Failed;
            }
        }
        return next();
    }
    if (index == 0)
        m_dumps.clear();
    m_line->setCurrentIndex(index);
    auto* outputs = new PageOutputRun(m_options, m_mode, m_window, m_line);
    outputs->setToolName(m_tool->toolsName());
    m_moduleDump.clear();
    outputs->setOneOfSeveral(&m_moduleDump);
    if (m_stepJob)
        m_stepJob.release()->deleteLater();
    m_stepJob.reset(outputs);
    connect(outputs, &Job::result, this, [this, outputs, index]() {
        m_code += outputs->exitCode();
        if (!outputs->errorText().isEmpty())
            qCWarning(lcHost).noquote() << outputs->errorText();
        if (outputs->exitCode().isFailed())
            return next();
        if (!m_moduleDump.isEmpty()) {
            if (!m_dumps.isEmpty())
                m_dumps += ",\n";
            m_dumps += m_moduleDump.trimmed();
        }
        writeModule(index + 1);
    });
    outputs->start();
}
