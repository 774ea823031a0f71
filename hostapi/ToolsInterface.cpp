/*
 * Supplies the services a tool page inherits from the host. It resolves the address, axis name and
 * command handler through the optional module, binds editor widgets to parameters, writes axis
 * parameters, and records and forwards messages. Write failures and out-of-range values reach both
 * this page's signals and the shared ToolsBus status under key(). Traced parameters are read again
 * on one timer, made on first use, whose interval every page shares. The virtual slots are empty
 * defaults for a plugin to override.
 */
#include "ToolsInterface.h"

#include "AxisController.h"
#include "Command.h"
#include "CommandHandler.h"
#include "KAVIModuleInterface.h"
#include "KAVIParameter.h"
#include "ToolsBus.h"
#include "XmlParameterInterface.h"
#include "XmlParameterWidget.h"

#include <QTimer>

namespace {
// Shared by every page. A timer that is already running picks up a new value only when addTrace is
// next called on its page.
int g_traceInterval = 500;
}

// Delegates with variant 0, so pluginVariant() returns 0 for pages made this way.
ToolsInterface::ToolsInterface(const QString& name, const QString& toolGroup, int toolsType, unsigned char motor,
                               KAVIModuleInterface* module, const QString& iconPath, QWidget* parent)
    : ToolsInterface(name, toolGroup, toolsType, 0, motor, module, iconPath, parent)
{
}

ToolsInterface::ToolsInterface(const QString& name, const QString& toolGroup, int toolsType, int variant,
                               unsigned char motor, KAVIModuleInterface* module, const QString& iconPath,
                               QWidget* parent)
    : PluginInterface(name, iconPath, motor, module, parent)
    , m_toolGroup(toolGroup)
    , m_toolsName(name)
    , m_toolsType(toolsType)
    , m_variant(variant)
{
}

ToolsInterface::~ToolsInterface() = default;

void ToolsInterface::setToolsName(QString name)
{
    m_toolsName = name;
}

QString ToolsInterface::toolsName() const
{
    return m_toolsName;
}

QString ToolsInterface::toolGroup() const
{
    return m_toolGroup;
}

int ToolsInterface::toolsType()
{
    return m_toolsType;
}

int ToolsInterface::toolsType() const
{
    return m_toolsType;
}

int ToolsInterface::pluginVariant() const
{
    return m_variant;
}

KAVIModuleInterface* ToolsInterface::module()
{
    return m_module;
}

KAVIModuleInterface* ToolsInterface::module() const
{
    return m_module;
}

unsigned char ToolsInterface::moduleAddress()
{
    // The non-const forms forward to the const ones. Those give 0, an empty name or nullptr while
    // no module is set.
    return qAsConst(*this).moduleAddress();
}

unsigned char ToolsInterface::moduleAddress() const
{
    return module() ? module()->address() : 0;
}

unsigned char ToolsInterface::motorNumber()
{
    return m_motor;
}

unsigned char ToolsInterface::motorNumber() const
{
    return m_motor;
}

QString ToolsInterface::axisName()
{
    return qAsConst(*this).axisName();
}

QString ToolsInterface::axisName() const
{
    return module() ? module()->axisName(m_motor) : QString();
}

CommandHandler* ToolsInterface::commandHandler()
{
    return qAsConst(*this).commandHandler();
}

CommandHandler* ToolsInterface::commandHandler() const
{
    return module() ? module()->commandHandler() : nullptr;
}

const QVector<ToolsInterface::MessageRecord>& ToolsInterface::sentMessages() const
{
    return m_messages;
}

QList<XmlParameterInterface*> ToolsInterface::traces() const
{
    return m_traces;
}

void ToolsInterface::addWidgetParameter(XmlParameterWidget* widget, Model::KAVIParameter* parameter, DisplayType type)
{
    // A null widget or parameter is ignored. The widget is kept through a QPointer, so the loops
    // below skip a widget destroyed later.
    if (!widget || !parameter)
        return;
    // Before binding, which shows the first value: that one may be out of range too.
    connect(widget, &XmlParameterWidget::valueOutOfRange, this,
            [this](const QString& text) { ToolsBus::instance()->noteStatus(key(), text); });
    widget->bind(parameter, type);
    m_widgets.append(widget);
    // Each failed write is reported under the parameter's role.
    connect(widget, &XmlParameterWidget::writeFailed, this, [this, parameter](const QString& reason) {
        reportWriteFailure(parameter->parameterRole(), reason);
    });
}

bool ToolsInterface::boundValuesKnown() const
{
    // Widgets that are gone or have no parameter count as known, so an empty page gives true; only
    // a parameter that lacksValue gives false.
    for (const QPointer<XmlParameterWidget>& widget : m_widgets) {
        const Model::KAVIParameter* p = widget ? widget->parameter() : nullptr;
        if (p && p->lacksValue())
            return false;
    }
    return true;
}

void ToolsInterface::initWidgetParameters()
{
    for (const QPointer<XmlParameterWidget>& widget : qAsConst(m_widgets)) {
        if (widget)
            widget->showLastKnownValue();
    }
}

void ToolsInterface::readUsedParameters()
{
    // Queued: the answers come back as valueChanged while the window goes on painting.
    for (const QPointer<XmlParameterWidget>& widget : qAsConst(m_widgets)) {
        if (widget && widget->parameter())
            widget->parameter()->refresh();
    }
}

bool ToolsInterface::setAxisParameter(unsigned char number, int value)
{
    if (!module())
        return false;
    // Through the model when the axis knows the parameter, so its listeners hear of it.
    if (Model::KAVIParameter* p = module()->controller(m_motor)->parameterByNumber(number)) {
        // A refused model write is reported with the parameter's own error text.
        if (p->setValue(value))
            return true;
        reportWriteFailure(p->parameterRole(), p->lastError());
        return false;
    }
    // A parameter the axis model does not know goes out as a raw SetAxisParameter request. A
    // refusal is reported under a role such as "AP 7", with the reply's status text.
    CommandHandler* handler = commandHandler();
    if (!handler)
        return false;
    Command request;
    request.setAddress(moduleAddress());
    request.setCommand(Command::SetAxisParameter);
    request.setType(number);
    request.setMotorBank(m_motor);
    request.setValue(value);
    Command reply;
    if (handler->request(request, reply))
        return true;
    reportWriteFailure(QStringLiteral("AP %1").arg(number), Command::statusText(reply.status()));
    return false;
}

void ToolsInterface::reportWriteFailure(const QString& role, const QString& reason)
{
    // Local listeners hear of the failure through the signal, and the host's status panel hears of
    // it through the bus.
    emit parameterWriteFailed(role, reason);
    ToolsBus::instance()->noteStatus(key(), tr("Writing %1 failed: %2").arg(role, reason));
}

void ToolsInterface::sendMessageToToolsPlugin(QString key, int toolsType, int message, QString text)
{
    // The record is stored before either emission, so a listener that calls sentMessages() already
    // sees it.
    m_messages.append({key, toolsType, message, text});
    emit messageSent(key, toolsType, message, text);
    ToolsBus::instance()->noteMessage(key, toolsType, message, text);
}

void ToolsInterface::addTrace(XmlParameterInterface* parameter)
{
    // Null and repeated parameters return early, so tracesChanged and the first read happen once
    // per distinct parameter.
    if (!parameter || m_traces.contains(parameter))
        return;
    m_traces.append(parameter);
    emit tracesChanged();
    // A reading shows as soon as it is traced, not an interval later.
    parameter->refresh();
    // Made on the first trace and reused afterwards. It is parented to this page, so it goes with
    // it.
    if (!m_traceTimer) {
        m_traceTimer = new QTimer(this);
        connect(m_traceTimer, &QTimer::timeout, this, &ToolsInterface::pollTraces);
    }
    m_traceTimer->setInterval(g_traceInterval);
    if (!m_traceTimer->isActive())
        m_traceTimer->start();
}

void ToolsInterface::removeAllTraces()
{
    // tracesChanged fires only when the list actually held something. The timer is stopped but
    // kept for the next addTrace.
    const bool had = !m_traces.isEmpty();
    m_traces.clear();
    if (m_traceTimer)
        m_traceTimer->stop();
    if (had)
        emit tracesChanged();
}

bool ToolsInterface::isTracing() const
{
    // False before any trace is added and after removeAllTraces, because the timer is then either
    // absent or stopped.
    return m_traceTimer && m_traceTimer->isActive();
}

void ToolsInterface::setTraceInterval(int milliseconds)
{
    // Clamped to at least 1 ms, because a zero-interval QTimer fires whenever the event loop is
    // idle.
    g_traceInterval = qMax(1, milliseconds);
}

int ToolsInterface::traceInterval()
{
    return g_traceInterval;
}

void ToolsInterface::pollTraces()
{
    // On a slow line a round of reads may outlast the interval; stacking rounds behind it
    // would only make every reading older by the time it is shown.
    for (XmlParameterInterface* p : qAsConst(m_traces)) {
        if (p->isRefreshing())
            return;
    }
    // A copy: a listener may remove traces while we read.
    const QList<XmlParameterInterface*> traces = m_traces;
    for (XmlParameterInterface* p : traces)
        p->refresh();
}

QString ToolsInterface::version()
{
    return QString();
}

void ToolsInterface::aboutToExit()
{
}

void ToolsInterface::setEnabled(bool enabled)
{
    QWidget::setEnabled(enabled);
}

void ToolsInterface::showPlugin()
{
}

void ToolsInterface::hidePlugin()
{
}

bool ToolsInterface::isUsableForVariant(int)
{
    // By default a page serves no variant. compatibleVariants returns m_compatibleVariants, which
    // is empty unless a subclass fills it.
    return false;
}

QList<int> ToolsInterface::compatibleVariants()
{
    return m_compatibleVariants;
}

QWidget* ToolsInterface::subWidget(int)
{
    return nullptr;
}

void ToolsInterface::updateSubWidgetValues(int)
{
}

void ToolsInterface::registerSubWidgetTraces(int)
{
}

void ToolsInterface::unRegisterSubWidgetTraces(int)
{
}

ToolsInterface* ToolsInterface::clone(QString, unsigned char, KAVIModuleInterface*)
{
    // A nullptr result means this page cannot be copied for another motor or module.
    return nullptr;
}

void ToolsInterface::handleMessageFromToolsPlugin(int, QString)
{
}

void ToolsInterface::handleChangedParameterList()
{
}
