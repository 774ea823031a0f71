#include "LineScan.h"

#include "Command.h"
#include "CommandHandler.h"

LineScan::LineScan(SerialLink* link, int timeoutMs, const AddressRange& addresses, QObject* parent)
    : Job(parent)
    , m_link(link)
    , m_timeoutMs(timeoutMs)
    , m_addresses(addresses)
{
}

LineScan::~LineScan()
{
    if (isRunning())
        m_link->setScanTimeout(0);
}

void LineScan::doStart()
{
    setTotalAmount(m_addresses.count());
    m_found.clear();
    m_next = m_addresses.first();
    m_link->setScanTimeout(m_timeoutMs);
    askNext();
}

void LineScan::askNext()
{
    // A lost line answers nowhere: the rest of the addresses say nothing.
    if (isKillRequested() || m_next > m_addresses.last() || m_link->state().isLost()) {
        end();
        return;
    }
    // One address at a time, so that a cancel leaves nothing queued on the line.
    const int address = m_next++;
    m_link->askScan(address, this, [this, address](const SerialLink::Identity* identity) {
        if (identity) {
            const SerialLink::Found found{address, *identity};
            m_found.append(found);
            emit moduleFound(found);
        }
        setProcessedAmount(address - m_addresses.first() + 1);
        askNext();
    });
}

void LineScan::end()
{
    m_link->setScanTimeout(0);
    if (isKillRequested())
        setError(KilledError);
    emitResult();
}
