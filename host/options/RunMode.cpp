#include "RunMode.h"

#include "HostOptions.h"

RunMode::RunMode(const HostOptions& options, bool headless)
{
    const bool askedForWork = options.dump || !options.screenshotDir.isEmpty() || !options.saveConfig.isEmpty()
        || !options.diffConfig.isEmpty() || options.appliesConfig() || !options.recordFile.isEmpty()
        || options.store;
    m_valueStep = !options.gets.isEmpty() || options.undo || options.restore || (!options.port.isEmpty() && !options.sets.isEmpty());
    m_needsWindow = !m_valueStep || askedForWork || !options.clicks.isEmpty();
    // Timing the window's start asks for the window itself, shown or not: the start a
    // user with a display gets, not the batch run that stands in for it without one.
    const bool windowAskedFor = options.quitOnFirstPaint;
    m_batch = askedForWork || m_valueStep || (headless && !windowAskedFor);
    m_fallbackScreenshots = headless && !askedForWork && !m_valueStep && !windowAskedFor;
    m_scansLine = options.scan
        || (!options.port.isEmpty() && !options.addressGiven && !m_batch && options.clicks.isEmpty()
            && options.sets.isEmpty());
    if (options.listModules)
        m_kind = Kind::ListModules;
    else if (options.scan
             && (options.configAction() != HostOptions::ConfigAction::None || m_valueStep || !options.sets.isEmpty()))
        m_kind = Kind::ScanWithAction;
    else if (options.scan && !options.dump && options.screenshotDir.isEmpty())
        m_kind = Kind::ScanList;
    else if (!m_batch && options.sets.isEmpty())
        m_kind = Kind::Window;
    else
        m_kind = Kind::OnModule;
}
