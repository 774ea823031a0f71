#include "RunMode.h"

#include "HostOptions.h"

RunMode::RunMode(const HostOptions& options, bool headless)
{
    const bool askedForWork = options.dump || !options.screenshotDir.isEmpty() || !options.saveConfig.isEmpty()
        || !options.diffConfig.isEmpty() || !options.applyConfig.isEmpty() || !options.recordFile.isEmpty();
    m_batch = askedForWork || headless;
    m_fallbackScreenshots = headless && !askedForWork;
    m_scansLine = options.scan
        || (!options.port.isEmpty() && !options.addressGiven && !m_batch && options.clicks.isEmpty()
            && options.sets.isEmpty());
}
