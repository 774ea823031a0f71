#pragma once

#include "HostApiExport.h"
#include "PluginInterface.h"
#include "SharedConstants.h"

#include <QList>
#include <QVector>
#include <QPointer>
#include <QString>
#include <QVariant>

class CommandHandler;
class KAVIModuleInterface;
class QTimer;
class XmlParameterInterface;
class XmlParameterWidget;

namespace Model {
class KAVIParameter;
}

// The kind of widget a bound parameter gets.
enum DisplayType {
    DisplayDefault = 0, // a number in the parameter's range
    DisplayFlags = 2,   // on/off
    DisplayList = 4,    // one of the description's choices
};

// Base of every tool plugin: the host's services to a tool page, and the operations
// the host calls on it.
class HOSTAPI_EXPORT ToolsInterface : public PluginInterface
{
    Q_OBJECT
public:
    struct MessageRecord
    {
        QString key;
        int toolsType;
        int message;
        QString text;
    };

    ToolsInterface(const QString& name, const QString& toolGroup, int toolsType, unsigned char motor,
                   KAVIModuleInterface* module, const QString& iconPath, QWidget* parent = nullptr);
    ToolsInterface(const QString& name, const QString& toolGroup, int toolsType, int variant, unsigned char motor,
                   KAVIModuleInterface* module, const QString& iconPath, QWidget* parent = nullptr);
    ~ToolsInterface() override;

    // As in PluginInterface: contract operations as the contract writes them, out of
    // line; const forms beside them for the host's own code.
    void setToolsName(QString name);
    QString toolsName() const;
    QString toolGroup() const;
    int toolsType();
    int toolsType() const;
    int pluginVariant() const;

    KAVIModuleInterface* module();
    KAVIModuleInterface* module() const;
    unsigned char moduleAddress();
    unsigned char moduleAddress() const;
    unsigned char motorNumber();
    unsigned char motorNumber() const;
    QString axisName();
    QString axisName() const;
    CommandHandler* commandHandler();
    CommandHandler* commandHandler() const;

    void addWidgetParameter(XmlParameterWidget* widget, Model::KAVIParameter* parameter,
                            DisplayType type = DisplayDefault);
    // Whether the module gave every value bound to this page's widgets.
    bool boundValuesKnown() const;
    void initWidgetParameters();
    void readUsedParameters();
    bool setAxisParameter(unsigned char number, int value);
    void sendMessageToToolsPlugin(QString key, int toolsType, int message, QString text);
    const QVector<MessageRecord>& sentMessages() const;

    void addTrace(XmlParameterInterface* parameter);
    void removeAllTraces();
    QList<XmlParameterInterface*> traces() const;
    bool isTracing() const;
    // How often traced parameters are read again, in milliseconds.
    static void setTraceInterval(int milliseconds);
    static int traceInterval();

public slots:
    virtual QString version();
    virtual void aboutToExit();
    virtual void setEnabled(bool enabled);
    virtual void importValue(const export_type_t*, QVariant, QObject*) {}
    virtual void siblingIsVisible(const QString&, bool) {}
    virtual void showPlugin();
    virtual void hidePlugin();
    virtual bool isUsableForVariant(int variant);
    virtual QList<int> compatibleVariants();
    virtual QWidget* subWidget(int index);
    virtual void updateSubWidgetValues(int index);
    virtual void registerSubWidgetTraces(int index);
    virtual void unRegisterSubWidgetTraces(int index);
    virtual ToolsInterface* clone(QString name, unsigned char motor, KAVIModuleInterface* module);
    virtual void handleMessageFromToolsPlugin(int message, QString text);
    virtual void handleChangedParameterList();
    virtual void showStatusMessage(const QString&, int) {}

signals:
    void messageSent(const QString& key, int toolsType, int message, const QString& text);
    // A write the module refused; the widget has been brought back to the module's value.
    void parameterWriteFailed(const QString& role, const QString& reason);
    // What traces() lists changed. Comes before the first read of a new trace, so whoever
    // follows the readings also hears an answer that arrives at once.
    void tracesChanged();

protected:
    // The variants a root object serves; pages leave it as the constructor made it.
    QList<int> m_compatibleVariants;

private:
    void pollTraces();
    void reportWriteFailure(const QString& role, const QString& reason);

    QString m_toolGroup;
    QString m_toolsName;
    int m_toolsType;
    int m_variant;
    QList<QPointer<XmlParameterWidget>> m_widgets;
    QList<XmlParameterInterface*> m_traces;
    QTimer* m_traceTimer = nullptr;
    QVector<MessageRecord> m_messages;
};

Q_DECLARE_INTERFACE(ToolsInterface, "com.qel.ToolsInterface/2.0")
