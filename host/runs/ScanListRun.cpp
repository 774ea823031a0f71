#include "ScanListRun.h"

#include "HostLog.h"
#include "HostText.h"
#include "LineScan.h"
#include "ListRun.h"
#include "SerialLink.h"

#include <QTimer>

ScanListRun::ScanListRun(const HostOptions& options, QObject* parent)
    : QObject(parent)
    , m_options(options)
{
}

ScanListRun::~ScanListRun()
{
    // The scan asks through the line: it goes first.
    m_scan.reset();
    m_link.reset();
}

bool ScanListRun::open(QString* error)
{
    if (!ListRun::loadCatalog(m_options, &m_catalog, error))
        return false;
    m_link = std::make_unique<SerialLink>(m_options.port, m_options.baudRate, m_options.timeoutMs, 1);
    return m_link->open(error);
}

void ScanListRun::start()
{
    const int timeout =
        m_options.scanTimeoutMs > 0 ? m_options.scanTimeoutMs : SerialLink::defaultScanTimeout(m_options.baudRate);
    m_scan = std::make_unique<LineScan>(m_link.get(), timeout, m_options.addresses);
    connect(m_scan.get(), &LineScan::finished, this, &ScanListRun::end);
    QTimer::singleShot(0, m_scan.get(), &LineScan::start);
}

void ScanListRun::end()
{
    emit finished(print());
}

ExitCode ScanListRun::print()
{
    if (m_link->state().isLost()) {
        // What answered before the line went says nothing of what is on it.
        qCWarning(lcHost).noquote()
            << tr("the line %1 was lost during the scan: %2").arg(m_options.port, m_link->lostReason());
        return ExitCode::Failed;
    }
    const QList<SerialLink::Found>& found = m_scan->found();
    for (const SerialLink::Found& f : found) {
        QString ignored;
        const ModuleDescription d = m_catalog.findByType(f.identity.moduleType, f.identity.firmwareVersion, &ignored);
        const QString line = QStringLiteral("%1\t%2\t%3\t%4")
                                 .arg(f.address)
                                 .arg(d.isValid() ? d.name() : tr("unknown type %1").arg(f.identity.moduleType))
                                 .arg(d.isValid() ? d.family() : QStringLiteral("-"))
                                 .arg(f.identity.firmwareVersion);
        if (!HostText::printLine(stdout, line)) {
            qCWarning(lcHost).noquote() << tr("the modules found could not be written to standard output");
            return ExitCode::Failed;
        }
    }
    if (found.isEmpty()) {
        qCWarning(lcHost).noquote() << tr("no module answered on %1 at any address from %2 to %3")
                                           .arg(m_options.port)
                                           .arg(m_options.addresses.first())
                                           .arg(m_options.addresses.last());
        return ExitCode::Failed;
    }
    return ExitCode::Done;
}
