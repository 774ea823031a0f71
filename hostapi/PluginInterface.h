#pragma once

#include "HostApiExport.h"
#include "SharedConstants.h"

#include <QList>
#include <QVector>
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

    // The operations a plugin calls are declared as the tool-plugin contract writes them
    // and are defined out of line, so that a plugin built against these headers asks the
    // loading host for them by that name and never reads this class's layout itself.
    // Const forms beside them serve the host's own code.

    QString name() const;
    QString iconPath() const;
    // Identifies this plugin instance: module, bus address, name and axis. It is stable
    // across runs, so settings stored under it come back for the same axis.
    QString key();
    QString key() const;
    void addInfo(QString key, QVariant value);
    const QList<QPair<QString, QVariant>>& infoItems() const;

    // Publishes a value to other plugins; the host records it in order.
    void exportValue(const export_type_t* type, QVariant value);
    const QVector<ExportRecord>& exportedValues() const;

signals:
    void valueExported(const QString& key, const QVariant& value);

protected:
    unsigned char m_motor;
    KAVIModuleInterface* m_module;

private:
    QString makeKey() const;

    QString m_name;
    QString m_iconPath;
    // Asked for on every published value; what it is made of never changes.
    QString m_key;
    QList<QPair<QString, QVariant>> m_info;
    QVector<ExportRecord> m_exports;
};
