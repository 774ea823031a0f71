#pragma once

#include "HostApiExport.h"
#include "SharedConstants.h"

#include <QList>
#include <QPair>
#include <QVariant>
#include <QWidget>

class KAVIModuleInterface;

// Base of every plugin widget: identity, information items and published values.
class HOSTAPI_EXPORT PluginInterface : public QWidget
{
    Q_OBJECT
public:
    struct ExportRecord
    {
        QString key;
        QVariant value;
    };

    PluginInterface(const QString& name, const QString& iconPath, unsigned char motor, KAVIModuleInterface* module,
                    QWidget* parent = nullptr);
    ~PluginInterface() override;

    QString name() const { return m_name; }
    QString iconPath() const { return m_iconPath; }
    // Identifies this plugin instance: module, bus address, name and axis. It is stable
    // across runs, so settings stored under it come back for the same axis.
    QString key() const { return m_key; }
    KAVIModuleInterface* module() const { return m_module; }

    void addInfo(const QString& key, const QVariant& value);
    const QList<QPair<QString, QVariant>>& infoItems() const { return m_info; }

    // Publishes a value to other plugins; the host records it in order.
    void exportValue(const export_type_t* type, QVariant value);
    const QList<ExportRecord>& exportedValues() const { return m_exports; }

signals:
    void valueExported(const QString& key, const QVariant& value);

protected:
    unsigned char m_motor;

private:
    QString makeKey() const;

    QString m_name;
    QString m_iconPath;
    KAVIModuleInterface* m_module;
    // Asked for on every published value; what it is made of never changes.
    QString m_key;
    QList<QPair<QString, QVariant>> m_info;
    QList<ExportRecord> m_exports;
};
