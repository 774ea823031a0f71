#pragma once

#include "HostOptions.h"
#include "ModuleCatalog.h"
#include "RunJob.h"

#include <memory>

class ModuleLine;

// --scan without pages to show: asks every address of the line and prints a line for
// each module that answered, once the scan is over. A line lost during the scan fails
// the run with one line naming it, and nothing is printed of a scan cut short.
class ScanListRun : public RunJob
{
    Q_OBJECT
public:
    // The catalogue outlives the run.
    ScanListRun(const HostOptions& options, const ModuleCatalog& catalog, QObject* parent = nullptr);
    ~ScanListRun() override;

    ModuleLine* line() const override { return m_line.get(); }

private:
    // Loads the descriptions, opens the line and starts its scan; what fails there is
    // the run's one line.
    void doStart() override;
    ExitCode print();

    HostOptions m_options;
    const ModuleCatalog& m_catalog;
    std::unique_ptr<ModuleLine> m_line;
};
