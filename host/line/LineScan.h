#pragma once

#include "AddressRange.h"
#include "SerialLink.h"

#include <QList>
#include <QObject>

// Asks every address of a range what module answers there, one address after another,
// and says so as each answers. It can be stopped between two addresses: the modules
// found until then stand. The line's usual timeout comes back once the scan is over.
class LineScan : public QObject
{
    Q_OBJECT
public:
    // timeoutMs: the wait per address; a scan asks many empty addresses, so it is short.
    LineScan(SerialLink* link, int timeoutMs, const AddressRange& addresses = AddressRange(),
             QObject* parent = nullptr);
    ~LineScan() override;

    void start();
    // Asks no further address; finished() follows once the one on the wire is answered.
    void cancel();

    bool isRunning() const { return m_running; }
    bool wasCancelled() const { return m_cancelled; }
    // Every module that answered, by address.
    const QList<SerialLink::Found>& found() const { return m_found; }
    const AddressRange& addresses() const { return m_addresses; }

signals:
    void moduleFound(const SerialLink::Found& found);
    // asked of addresses().count() addresses have been asked.
    void progress(int asked);
    void finished();

private:
    void askNext();
    void end();

    SerialLink* m_link;
    int m_timeoutMs;
    AddressRange m_addresses;
    int m_usualTimeoutMs = 0;
    int m_next = AddressRange::Lowest;
    bool m_running = false;
    bool m_cancelled = false;
    QList<SerialLink::Found> m_found;
};
