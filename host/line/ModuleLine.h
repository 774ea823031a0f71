#pragma once

#include "AddressRange.h"
#include "LinkState.h"
#include "ModuleCatalog.h"
#include "SerialLink.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class LineScan;
class ModuleConnection;

// The line and every module on it: a module simulated in the process, or a serial line
// with the module at one address or every module a scan found. It also knows which
// module the user is shown (current()); the window, the configuration files, the title,
// the side panel and the readings follow that, and none keeps a module of its own.
class ModuleLine : public QObject
{
    Q_OBJECT
public:
    struct Setup
    {
        QString port;          // empty: a module simulated in the process
        int baudRate = 0;      // 0: the serial transport's default
        int timeoutMs = 0;     // 0: the serial transport's default
        int address = 1;       // the one module's address on the line
        bool scan = false;     // every module on the line instead of the one at address
        int scanTimeoutMs = 0; // 0: chosen from the baud rate
        AddressRange addresses; // where a scan asks
        QString moduleName;    // the simulated module; on a port the module there must be of its type

        // The wait per address a scan of this line makes.
        int scanWaitMs() const;
    };

    explicit ModuleLine(QObject* parent = nullptr);
    ~ModuleLine() override;

    // Connects as the setup says, for a run that works on what it finds: a scan is
    // finished before the first module is made current, and opened() follows; else
    // connectFailed(). Nothing but version requests reach a module before it is known
    // to be the one meant.
    void open(const Setup& setup, const ModuleCatalog& catalog);
    // The same without waiting, for the window: modules are added as they answer
    // (moduleAdded), the first one becomes current at once, and a scan says how far it
    // got (scanProgress) until scanFinished. connectFailed says why nothing came of it.
    void connectTo(const Setup& setup, const ModuleCatalog& catalog);
    // For a run that works through what a scan finds: opens the line (false with the
    // reason in *error) and scans it; scanFinished() follows, whatever was found, and
    // then opened() or connectFailed() as for open().
    bool startScan(const Setup& setup, const ModuleCatalog& catalog, QString* error);
    bool isScanning() const;
    // Every module that answered the scan, by address, known to this program or not.
    QList<SerialLink::Found> scanFound() const;
    // Asks no further address; the modules found stay.
    void cancelScan();

    // The line, or null for a simulated module.
    SerialLink* serialLink() const { return m_link.get(); }
    bool isSimulated() const { return !m_link; }
    // Where the modules are, in the words the window shows.
    QString connectionText() const;

    int count() const { return int(m_modules.size()); }
    ModuleConnection* module(int index) const;
    int indexOf(const ModuleConnection* module) const;
    // The module at an address of the line, or null where none was made.
    ModuleConnection* moduleAt(int address) const;
    ModuleConnection* current() const { return module(m_current); }
    int currentIndex() const { return m_current; }
    // Shows another module. One whose identity is in doubt since a reconnect is asked
    // what it is first; current() changes once it has answered as the module it was.
    void setCurrentIndex(int index);
    // The module shown first once it answers, unless another one was chosen meanwhile:
    // the one shown when the program last ended.
    void preferModule(int address, const QString& type);

    LinkState state(const ModuleConnection* module) const;
    // The one line that says the line to a module (null: the line itself) was lost, and why.
    QString lostText(const ModuleConnection* module) const;
    // How the window names a module wherever it names one (title, side panel, list,
    // readings plot): "Cedar-2 at 5" on a line, "Cedar-2" simulated.
    QString name(const ModuleConnection* module) const;
    // Its name, and its state where it does not answer: for the list of modules.
    QString label(const ModuleConnection* module) const;

    // For a run cut short: nothing more goes on the wire after the exchange under way,
    // whose answer is awaited (a timeout at most); then every write is journaled with
    // what is known of it, and done runs.
    void stopSending(const std::function<void()>& done);
    // Journals every write now, those awaiting a read-back as they stand: for whoever
    // ends a run on this line and counts its writes.
    void journalWrites();
    // For a program that ends at once: journals the writes on the wire as sent and not
    // confirmed, and those awaiting a read-back as not read back.
    void abandonWrites();

    // Opens a lost line again and asks the shown module what it is at its own address;
    // the others are asked when next shown. What was read over the old line no longer
    // counts. Ends with reconnected().
    void reconnect();

signals:
    void moduleAdded(int index);
    // A module answered the scan that no description here serves (why says so): it has no
    // connection, and the caller says what that means for its work.
    void moduleLeftOut(int address, const QString& why);
    void scanProgress(int asked, int total);
    void scanFinished();
    void connectFailed(const QString& error);
    // open() made the first module current.
    void opened();
    void currentChanged(ModuleConnection* module);
    // How the line stands for this module changed; null: for every module.
    void stateChanged(ModuleConnection* module);
    // The module answers again after it had stopped: what it shows is read again.
    void answeringAgain(ModuleConnection* module);
    // A reconnect ended; on failure the line is closed and error says why.
    void reconnected(bool ok, const QString& error);
    // Asking a module what it is before showing it failed; it stays unshown.
    void identifyFailed(const QString& error);

private:
    // The module's values not stored change its label, as its state does (stateChanged).
    void follow(ModuleConnection* module);
    bool openSimulated(const Setup& setup, const ModuleCatalog& catalog, QString* error);
    void showFirst();
    bool openLink(const Setup& setup, unsigned char address, QString* error);
    // The description for the module that answered at an address, or an invalid one
    // with the reason in *error.
    ModuleDescription describe(const Setup& setup, int address, const SerialLink::Identity& identity,
                               QString* error) const;
    void addModule(const ModuleDescription& description, int address, const SerialLink::Identity& identity);
    void watchScan(const Setup& setup);
    bool checkType(const ModuleDescription& description, int address, int moduleType, QString* error) const;
    // Asks the module what it is; done runs with an empty error when it is still the
    // module its description says.
    void identify(ModuleConnection* module, const std::function<void(const QString& error)>& done);
    void followLink();
    void makeCurrent(int index);
    bool isPreferred(int index) const;

    ModuleCatalog m_catalog;
    QString m_port;
    std::unique_ptr<SerialLink> m_link;
    std::unique_ptr<LineScan> m_scan;
    std::vector<std::unique_ptr<ModuleConnection>> m_modules;
    // Modules asked what they are since the line was last opened.
    std::vector<bool> m_identified;
    int m_current = -1;
    // Opened for a run: nothing is shown before the scan is over.
    bool m_opening = false;
    int m_preferredAddress = -1;
    QString m_preferredType;
    // A module was chosen (setCurrentIndex): the preferred one no longer takes its place.
    bool m_chosen = false;
};
