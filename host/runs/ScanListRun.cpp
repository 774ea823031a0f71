/*
 * Lists the modules on a line. doStart opens a ModuleLine and starts its scan; once scanFinished
 * fires, print writes one tab-separated row per answering module, and its code ends the run.
 */
#include "ScanListRun.h"

#include "HostLog.h"
#include "HostText.h"
#include "ModuleLine.h"
#include "SerialLink.h"

namespace {
// A field of a row that the module's answer leaves without a value.
const QString noField = QStringLiteral("-");
}

ScanListRun::ScanListRun(const HostOptions& options, const ModuleCatalog& catalog, QObject* parent)
    : RunJob(parent)
    , m_options(options)
    , m_catalog(catalog)
{
}

ScanListRun::~ScanListRun() = default;

void ScanListRun::doStart()
{
    QString error;
    m_line = std::make_unique<ModuleLine>();
    // end takes print's code, so the run ends as soon as the rows are out or a failure is logged.
    connect(m_line.get(), &ModuleLine::scanFinished, this, [this]() { end(print()); });
    if (!m_line->startScan(m_options.lineSetup(true), m_catalog, &error))
        end(ExitCode::Failed, error);
}

ExitCode ScanListRun::print()
{
    if (m_line->serialLink()->state().isLost()) {
        // What answered before the line went says nothing of what is on it.
        qCWarning(lcHost).noquote() << m_line->lostText(nullptr);
        return ExitCode::Failed;
    }
    const QList<SerialLink::Found> found = m_line->scanFound();
    for (const SerialLink::Found& f : found) {
        QString ignored;
        // Type and firmware version pick the description; the reason a lookup fails is dropped, as
        // the row itself says the type is unknown.
        const ModuleDescription d = m_catalog.findByType(f.identity.moduleType, f.identity.firmwareVersion, &ignored);
        // A module of a known type gives its address, name, family and firmware version in four
        // tab-separated fields; an unknown type shows its number and "-" for the family.
        const QString line = QStringLiteral("%1\t%2\t%3\t%4")
                                 .arg(f.address)
                                 .arg(d.isValid() ? d.name() : tr("unknown type %1").arg(f.identity.moduleType))
                                 .arg(d.isValid() ? d.family() : noField)
                                 .arg(HostText::firmwareVersion(f.identity.firmwareVersion, noField));
        // The first row that cannot be written stops the listing and fails the run.
        if (!HostText::printLine(stdout, line)) {
            qCWarning(lcHost).noquote() << tr("the modules found could not be written to standard output");
            return ExitCode::Failed;
        }
    }
    // Checked after the loop, which prints nothing when nothing answered.
    if (found.isEmpty()) {
        qCWarning(lcHost).noquote() << tr("no module answered on %1 at any address from %2 to %3")
                                           .arg(m_options.port)
                                           .arg(m_options.addresses.first())
                                           .arg(m_options.addresses.last());
        return ExitCode::Failed;
    }
    return ExitCode::Done;
}
