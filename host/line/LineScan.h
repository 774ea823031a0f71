#pragma once

#include "AddressRange.h"
#include "Job.h"
#include "SerialLink.h"

#include <QList>
#include <QObject>

// Asks every address of a range what module answers there, one address after another,
// and says so as each answers; its progress counts the addresses asked. Killed, it
// stops once the address on the wire is answered: the modules found until then stand.
// The line's usual timeout comes back once the scan is over.
class LineScan : public Job
{
    Q_OBJECT
public:
    // timeoutMs: the wait per address; a scan asks many empty addresses, so it is short.
    LineScan(SerialLink* link, int timeoutMs, const AddressRange& addresses = AddressRange(),
             QObject* parent = nullptr);
    ~LineScan() override;

    bool wasCancelled() const { return error() == KilledError; }
    // Every module that answered, by address.
    const QList<SerialLink::Found>& found() const { return m_found; }
    const AddressRange& addresses() const { return m_addresses; }

signals:
    void moduleFound(const SerialLink::Found& found);

private:
    void doStart() override;
    bool doKill() override { return false; }
    void askNext();
    void end();

    SerialLink* m_link;
    int m_timeoutMs;
    AddressRange m_addresses;
    int m_usualTimeoutMs = 0;
    int m_next = AddressRange::Lowest;
    QList<SerialLink::Found> m_found;
};
