/*
 * Builds the JSON dump of a session in one JsonText, whose begin and end calls must pair and where
 * each key takes exactly one value. write gives an object with the link's state and counts, the
 * module, its firmware and variant, and the tool's name, then an array with one object per page in
 * the order given. writePage gives each page's identity and banner and the controller's parameters
 * for its axis. It then adds the module's parameter descriptions for the page's axis name, the
 * page's named widgets, and what the page exported and sent. Every text comes from the objects as
 * they stand at the call; nothing is read from the module here.
 */
#include "DumpWriter.h"

#include "AxisController.h"
#include "HostText.h"
#include "JsonText.h"
#include "KAVIModuleInterface.h"
#include "KAVIParameter.h"
#include "SharedConstants.h"
#include "ToolsInterface.h"
#include "XmlParameterWidget.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSet>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>

namespace {

// The text a user reads on a widget. An XmlParameterWidget is checked first and answers with its
// editor's text, or empty without an editor; other widgets give the text of the first Qt class
// they match, and empty when none matches.
QString widgetText(QWidget* w)
{
    if (auto* x = qobject_cast<XmlParameterWidget*>(w))
        return x->editor() ? widgetText(x->editor()) : QString();
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text();
    if (auto* group = qobject_cast<QGroupBox*>(w))
        return group->title();
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->currentText();
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
        return spin->text();
    return QString();
}

// A text the dump gives as null where there is none.
void textOrNull(JsonText& json, const QString& key, const QString& text)
{
    // The key goes out before either branch, so it always gets one value: null for an empty text,
    // the text otherwise.
    json.key(key);
    if (text.isEmpty())
        json.null();
    else
        json.value(text);
}

// Widgets Qt makes inside its own widgets carry names of this form; they are parts of
// a widget, not widgets of the page.
bool isQtInternal(const QString& name)
{
    return name.startsWith(QLatin1String("qt_"));
}

} // namespace

DumpWriter::DumpWriter(KAVIModuleInterface* module, int firmwareVersion, const QString& toolName)
    : m_module(module)
    , m_firmwareVersion(firmwareVersion)
    , m_toolName(toolName)
{
}

// The page's key with each '/' replaced, so that the whole key stays one level below "Tools/" in a
// settings path; the group ends in '/'. A key "a/b" becomes "Tools/a", the separator, "b/".
QString DumpWriter::settingsGroup(const ToolsInterface* page)
{
    QString key = page->key();
    key.replace(QLatin1Char('/'), SpecialChar::separatorA);
    return QStringLiteral("Tools/") + key + QLatin1Char('/');
}

QByteArray DumpWriter::write(const QList<ToolsInterface*>& pages, const Link& link) const
{
    JsonText json;
    json.beginObject();
    // The link's state and the counts of requests and failed requests, as the caller gathered
    // them.
    json.key(QStringLiteral("link"));
    json.beginObject();
    json.field(QStringLiteral("state"), link.state);
    json.field(QStringLiteral("requests"), link.requests);
    json.field(QStringLiteral("failed"), link.failed);
    json.endObject();
    json.field(QStringLiteral("module"), m_module->name());
    json.field(QStringLiteral("firmware"), m_module->nameInFirmware());
    // An empty text for the version number is written as null.
    textOrNull(json, QStringLiteral("firmwareVersionText"), HostText::firmwareVersion(m_firmwareVersion));
    json.field(QStringLiteral("variant"), m_module->variant());
    // Same rule for the variant's page: null where HostText gives no text for the variant.
    textOrNull(json, QStringLiteral("variantPage"), HostText::variantPage(m_module->variant()));
    json.field(QStringLiteral("tool"), m_toolName);
    json.key(QStringLiteral("pages"));
    json.beginArray();
    // One object per page, in the list's order; an empty list gives an empty array.
    for (ToolsInterface* page : pages)
        writePage(json, page);
    json.endArray();
    json.endObject();
    // Taken only after the outer object is closed, so the text is one whole document.
    return json.text();
}

void DumpWriter::writePage(JsonText& json, ToolsInterface* page) const
{
    json.beginObject();
    // The axis as a plain int; the same motor number picks the controller in writeParameters.
    json.field(QStringLiteral("axis"), int(page->motorNumber()));
    json.field(QStringLiteral("class"), page->metaObject()->className());
    json.field(QStringLiteral("key"), page->key());
    json.field(QStringLiteral("settingsGroup"), settingsGroup(page));
    json.field(QStringLiteral("enabled"), page->isEnabled());
    // Null both without a banner callback and when the callback gives an empty text, which it does
    // for an enabled page.
    textOrNull(json, QStringLiteral("banner"), m_banner ? m_banner(page) : QString());

    // Each of these writers writes exactly one object, the value of the key just written.
    json.key(QStringLiteral("parameters"));
    writeParameters(json, page);
    json.key(QStringLiteral("descriptions"));
    writeDescriptions(json, page);
    json.key(QStringLiteral("widgets"));
    writeWidgets(json, page);

    json.key(QStringLiteral("exports"));
    json.beginArray();
    for (const PluginInterface::ExportRecord& e : page->exportedValues()) {
        json.beginObject();
        json.field(QStringLiteral("key"), e.key);
        json.field(QStringLiteral("value"), e.value.toDouble());
        json.endObject();
    }
    json.endArray();

    json.key(QStringLiteral("messages"));
    json.beginArray();
    // The page's sent messages, in the order the page lists them.
    for (const ToolsInterface::MessageRecord& m : page->sentMessages()) {
        json.beginObject();
        json.field(QStringLiteral("message"), m.message);
        json.field(QStringLiteral("text"), m.text);
        json.endObject();
    }
    json.endArray();
    json.endObject();
}

void DumpWriter::writeParameters(JsonText& json, ToolsInterface* page) const
{
    // The module must have a controller for this page's motor number, and that controller a
    // parameter for every role; neither is checked here.
    Model::AxisController* controller = m_module->controller(page->motorNumber());
    json.beginObject();
    // One entry per role, also for a parameter that does not exist: its "exists" field is then
    // false and its other fields are still written.
    for (const QString& role : Model::AxisController::roleNames()) {
        const Model::KAVIParameter* p = controller->parameter(role);
        json.key(role);
        json.beginObject();
        json.field(QStringLiteral("exists"), p->exists());
        json.field(QStringLiteral("value"), p->lastKnownValue());
        json.field(QStringLiteral("known"), p->isValueKnown());
        json.field(QStringLiteral("maximum"), p->maximum());
        json.field(QStringLiteral("formatFactor"), p->formatFactor());
        json.endObject();
    }
    json.endObject();
}

void DumpWriter::writeDescriptions(JsonText& json, ToolsInterface* page) const
{
    // The same list is written twice. Under byNumber, descriptions with a negative number are left
    // out. Under byName, descriptions with an empty name are left out. A description with both a
    // number and a name appears in both; one with neither appears in none.
    const QList<Parameter> descriptions = m_module->parameterDescriptions(page->axisName());
    json.beginObject();
    json.key(QStringLiteral("byNumber"));
    json.beginObject();
    for (const Parameter& p : descriptions) {
        if (p.number < 0)
            continue;
        json.key(QString::number(p.number));
        writeDescription(json, p);
    }
    json.endObject();
    json.key(QStringLiteral("byName"));
    json.beginObject();
    for (const Parameter& p : descriptions) {
        if (p.name.isEmpty())
            continue;
        json.key(p.name);
        writeDescription(json, p);
    }
    json.endObject();
    json.endObject();
}

void DumpWriter::writeDescription(JsonText& json, const Parameter& p)
{
    json.beginObject();
    json.field(QStringLiteral("exists"), p.exists);
    json.field(QStringLiteral("maximum"), p.maximum);
    json.field(QStringLiteral("formatFactor"), p.formatFactor);
    json.field(QStringLiteral("access"), p.access);
    json.endObject();
}

// findChildren finds all descendants of the page, not only its direct children, so widgets in
// nested layouts and containers are included. Only widgets with an object name are written, keyed
// by that name.
void DumpWriter::writeWidgets(JsonText& json, ToolsInterface* page)
{
    json.beginObject();
    QSet<QString> written;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        const QString name = w->objectName();
        // A name given twice can be a key only once; the first widget holds it.
        if (name.isEmpty() || isQtInternal(name) || written.contains(name))
            continue;
        written.insert(name);
        json.key(name);
        writeWidget(json, w, page);
    }
    json.endObject();
}

void DumpWriter::writeWidget(JsonText& json, QWidget* w, QWidget* page)
{
    json.beginObject();
    // The widget's own class, even for a bound widget whose editor supplies its text.
    json.field(QStringLiteral("class"), w->metaObject()->className());
    json.field(QStringLiteral("text"), widgetText(w));
    // A bound widget is what its editor shows: the user meets the editor's tool tip and
    // cannot edit where the editor is disabled.
    QWidget* shown = w;
    if (auto* x = qobject_cast<XmlParameterWidget*>(w))
        shown = x->editor() ? x->editor() : w;
    // The widget's own tool tip wins; only where it has none is the editor's tool tip used.
    json.field(QStringLiteral("toolTip"), w->toolTip().isEmpty() ? shown->toolTip() : w->toolTip());
    // The widget's own hidden flag, set only by hiding the widget itself.
    json.field(QStringLiteral("hidden"), w->isHidden());
    // Relative to the page: a widget counts as visible when the page would show it, even while the
    // page itself is not on screen.
    json.field(QStringLiteral("visible"), w->isVisibleTo(page));
    json.field(QStringLiteral("enabled"), w->isEnabled() && shown->isEnabled());

    // "checked" is written only for checkable buttons and group boxes; for any other widget the
    // key is absent rather than false.
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        if (button->isCheckable()) {
            json.field(QStringLiteral("checked"), button->isChecked());
        }
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
        if (group->isCheckable()) {
            json.field(QStringLiteral("checked"), group->isChecked());
        }
    }

    // Only an XmlParameterWidget, a QSpinBox, a slider or a progress bar can give a value, and the
    // XmlParameterWidget decides through hasValue; any other widget has no "value" key.
    bool hasValue = false;
    qint64 value = 0;
    if (auto* x = qobject_cast<XmlParameterWidget*>(w))
        value = x->shownValue(&hasValue);
    else if (auto* spin = qobject_cast<QSpinBox*>(w))
        value = spin->value(), hasValue = true;
    else if (auto* slider = qobject_cast<QAbstractSlider*>(w))
        value = slider->value(), hasValue = true;
    else if (auto* bar = qobject_cast<QProgressBar*>(w))
        value = bar->value(), hasValue = true;
    if (hasValue) {
        json.field(QStringLiteral("value"), value);
    }

    // A combo box, tab widget or stacked widget gives its current index, which is -1 when an empty
    // combo has no current item; any other widget has no "index" key.
    int index = 0;
    bool hasIndex = true;
    if (auto* combo = qobject_cast<QComboBox*>(w))
        index = combo->currentIndex();
    else if (auto* tabs = qobject_cast<QTabWidget*>(w))
        index = tabs->currentIndex();
    else if (auto* stack = qobject_cast<QStackedWidget*>(w))
        index = stack->currentIndex();
    else
        hasIndex = false;
    if (hasIndex) {
        json.field(QStringLiteral("index"), index);
    }
    json.endObject();
}
