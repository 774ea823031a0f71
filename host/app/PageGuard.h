#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

class HostWindow;
class ModuleConnection;
class ModuleLine;
class ToolsInterface;

// Keeps a page from passing off what it cannot vouch for. A page some of whose values
// (bound, traced or read by the page itself) are unknown, or whose module does not
// answer or whose line is lost, is disabled under a banner that says why, with Retry,
// and its published values are marked in the side panel as not confirmed; once its
// values are in again it is enabled. While a configuration is written to a module its
// pages are disabled too.
class PageGuard : public QObject
{
    Q_OBJECT
public:
    PageGuard(HostWindow* window, ModuleLine* line, QObject* parent = nullptr);

    // Follows a page from now on.
    void watch(ToolsInterface* page);
    // A job writes to the module, or ended.
    void setBusy(ModuleConnection* module, bool busy);
    // Reads the page's missing values again, and has a shown page read what it shows.
    void retry(ToolsInterface* page);

    // Whether the page is on probation now, and why.
    QString reason(const ToolsInterface* page) const;

private:
    void check(ToolsInterface* page);
    void checkModule(ModuleConnection* module);
    ModuleConnection* moduleOf(const ToolsInterface* page) const;

    HostWindow* m_window;
    ModuleLine* m_line;
    QList<QPointer<ToolsInterface>> m_pages;
    QSet<const ToolsInterface*> m_doubted;
    QSet<const ModuleConnection*> m_busy;
};
