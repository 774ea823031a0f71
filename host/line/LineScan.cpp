#include "LineScan.h"

#include "Command.h"
#include "CommandHandler.h"

LineScan::LineScan(SerialLink* link, int timeoutMs, const AddressRange& addresses, QObject* parent)
    : QObject(parent)
    , m_link(link)
    , m_timeoutMs(timeoutMs)
    , m_addresses(addresses)
{
}

LineScan::~LineScan()
{
    if (m_running)
        m_link->setScanTimeout(0);
}

void LineScan::start()
{
    if (m_running)
        return;
    m_running = true;
    m_cancelled = false;
    m_found.clear();
    m_next = m_addresses.first();
    m_link->setScanTimeout(m_timeoutMs);
    askNext();
}

void LineScan::cancel()
{
    m_cancelled = true;
}

void LineScan::askNext()
{
    // A lost line answers nowhere: the rest of the addresses say nothing.
    if (m_cancelled || m_next > m_addresses.last() || m_link->state().isLost()) {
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
        emit progress(address - m_addresses.first() + 1);
        askNext();
    });
}

void LineScan::end()
{
    m_running = false;
    m_link->setScanTimeout(0);
    emit finished();
}
