/*
 * Derives the run's shape from the options: a value step when values are read, or set on a named
 * port; a window unless the run is only a value step.
 */
#include "RunMode.h"

#include "HostOptions.h"

RunMode::RunMode(const HostOptions& options, bool headless)
{
    const bool askedForWork = options.dump || !options.screenshotDir.isEmpty() || !options.saveConfig.isEmpty()
        || !options.diffConfig.isEmpty() || !options.applyConfig.isEmpty() || !options.recordFile.isEmpty();
    m_valueStep = !options.gets.isEmpty() || (!options.port.isEmpty() && !options.sets.isEmpty());
    m_needsWindow = !m_valueStep || askedForWork || !options.clicks.isEmpty();
    m_batch = askedForWork || m_valueStep || headless;
    m_fallbackScreenshots = headless && !askedForWork && !m_valueStep;
    // For example, a port alone, with no address, clicks or sets, in an interactive run, scans the
    // line.
    m_scansLine = options.scan
        || (!options.port.isEmpty() && !options.addressGiven && !m_batch && options.clicks.isEmpty()
            && options.sets.isEmpty());
}
