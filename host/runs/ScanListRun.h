#pragma once

#include "ExitCode.h"
#include "HostOptions.h"
#include "ModuleCatalog.h"

#include <QObject>

#include <memory>

class LineScan;
class SerialLink;

// --scan without pages to show: asks every address of the line and prints a line for
// each module that answered, once the scan is over. A line lost during the scan fails
// the run with one line naming it, and nothing is printed of a scan cut short.
class ScanListRun : public QObject
{
    Q_OBJECT
public:
    explicit ScanListRun(const HostOptions& options, QObject* parent = nullptr);
    ~ScanListRun() override;

    // Loads the descriptions and opens the line; false with one line in *error.
    bool open(QString* error);
    // Scans in the event loop and ends in finished(), never before start() returns.
    void start();

signals:
    void finished(ExitCode code);

private:
    void end();
    ExitCode print();

    HostOptions m_options;
    ModuleCatalog m_catalog;
    std::unique_ptr<SerialLink> m_link;
    std::unique_ptr<LineScan> m_scan;
};
