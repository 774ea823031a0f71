#pragma once

#include <QPluginLoader>
#include <QPointer>
#include <QString>

class ToolsInterface;

// The tool plugin, found in a folder and loaded through QPluginLoader. Only a library
// that declares the tool interface is taken; the root object stays the plugin's own.
class ToolPlugin
{
public:
    static QString defaultFolder();

    // Loads the first tool plugin of the folder. On failure returns false with one line
    // in *error that says why (the loader's own reason included); every library that
    // was tried and refused is logged.
    bool load(const QString& folder, QString* error);

    ToolsInterface* root() const { return m_root; }
    QString fileName() const { return m_loader.fileName(); }

private:
    QPluginLoader m_loader;
    QPointer<ToolsInterface> m_root;
};
