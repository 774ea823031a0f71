#pragma once

#include <QObject>
#include <QSet>
#include <QString>

class HostWindow;
class ModuleConnection;
class ModuleLine;
class ToolsInterface;

// Makes the tool's pages for the modules on the line. A page computes what it shows from
// the values the module model holds when it is made, so an axis's page is made only
// once every readable parameter of that axis has been asked for: until then its tab says
// what it waits for. An axis is read and its page made when its tab is first shown.
class PageBuilder : public QObject
{
    Q_OBJECT
public:
    PageBuilder(ToolsInterface* root, HostWindow* window, ModuleLine* line, QObject* parent = nullptr);

    // Gives the module its tabs in the window; false with a reason when the tool does
    // not serve it.
    bool addModule(int moduleIndex, QString* error);
    bool hasModule(int moduleIndex) const { return m_modules.contains(moduleIndex); }
    // Reads the axis and makes its page, unless that is done or under way.
    void buildAxis(int moduleIndex, int axis);

signals:
    // A page was made and is about to take its place in the window, where it may be
    // shown at once.
    void pageMade(ToolsInterface* page);
    // The page took its place in the window.
    void pagePlaced(ToolsInterface* page);
    // The tool made no page for an axis.
    void failed(const QString& error);

private:
    ToolsInterface* m_root;
    HostWindow* m_window;
    ModuleLine* m_line;
    QSet<int> m_modules;
    // moduleIndex * 256 + axis, for axes read or being read
    QSet<int> m_asked;
};
