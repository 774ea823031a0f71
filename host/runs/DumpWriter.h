#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class JsonText;
class KAVIModuleInterface;
class ToolsInterface;
class QWidget;
struct Parameter;

// The machine-readable account of a session: the module, the tool, and for every page
// what the host's model holds, what the page shows and everything it published.
class DumpWriter
{
public:
    // How the line to the module fared.
    struct Link
    {
        QString state;
        int requests;
        int failed;
    };

    // firmwareVersion: the version the module answered (ModuleConnection).
    DumpWriter(KAVIModuleInterface* module, int firmwareVersion, const QString& toolName);

    QByteArray write(const QList<ToolsInterface*>& pages, const Link& link) const;
    // Why a page is disabled, as the banner over it says; empty when it is not.
    using Banner = std::function<QString(const ToolsInterface*)>;
    void setBanner(const Banner& banner) { m_banner = banner; }

    // The settings group a page keeps its choices under.
    static QString settingsGroup(const ToolsInterface* page);

private:
    void writePage(JsonText& json, ToolsInterface* page) const;
    void writeParameters(JsonText& json, ToolsInterface* page) const;
    void writeDescriptions(JsonText& json, ToolsInterface* page) const;
    static void writeDescription(JsonText& json, const Parameter& p);
    static void writeWidgets(JsonText& json, ToolsInterface* page);
    static void writeWidget(JsonText& json, QWidget* widget, QWidget* page);

    KAVIModuleInterface* m_module;
    int m_firmwareVersion;
    QString m_toolName;
    Banner m_banner;
};
