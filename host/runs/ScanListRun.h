#pragma once

#include "ExitCode.h"
#include "HostOptions.h"
#include "ModuleCatalog.h"

#include <QObject>

#include <memory>

class ModuleLine;

// --scan without pages to show: asks every address of the line and prints a line for
// each module that answered, once the scan is over. A line lost during the scan fails
// the run with one line naming it, and nothing is printed of a scan cut short.
class ScanListRun : public QObject
{
    Q_OBJECT
public:
    explicit ScanListRun(const HostOptions& options, QObject* parent = nullptr);
    ~ScanListRun() override;

    // Loads the descriptions, opens the line and starts its scan; false with one line in
    // *error. Ends in finished(), never before start() returns.
    bool start(QString* error);
    // The line it scans and works on; null before start().
    ModuleLine* line() const { return m_line.get(); }

signals:
    void finished(ExitCode code);

private:
    void end();
    ExitCode print();

    HostOptions m_options;
    ModuleCatalog m_catalog;
    std::unique_ptr<ModuleLine> m_line;
};
