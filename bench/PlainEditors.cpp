/*
 * Records the parameter editors that a bound page holds, as plain data, and rebuilds them without
 * binding. of() reads each bound parameter widget's object name, editor class, combo items and
 * check text. toJson() and fromJson() carry that list between processes. addTo() then creates
 * plain widgets of the same kinds in the same-named placeholders of a form built elsewhere.
 */
#include "PlainEditors.h"

#include "ToolsInterface.h"
#include "XmlParameterWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonObject>
#include <QLayout>
#include <QSpinBox>

PlainEditors PlainEditors::of(ToolsInterface* page)
{
    PlainEditors editors;
    for (XmlParameterWidget* w : page->findChildren<XmlParameterWidget*>()) {
        // A widget whose isBound() is false adds nothing, so the list only has entries for widgets
        // that report an editor.
        if (!w->isBound())
            continue;
        // The placeholder is the parameter widget's object name, and the class name comes from the
        // editor's meta object. Items and text stay empty except for combo boxes and check boxes.
        Editor e{w->objectName(), QString::fromLatin1(w->editor()->metaObject()->className()), {}, {}};
        if (auto* combo = qobject_cast<QComboBox*>(w->editor())) {
            for (int i = 0; i < combo->count(); ++i)
                e.items.append(combo->itemText(i));
        } else if (auto* check = qobject_cast<QCheckBox*>(w->editor())) {
            e.text = check->text();
        }
        editors.m_editors.append(e);
    }
    return editors;
}

void PlainEditors::addTo(QWidget* form) const
{
    for (const Editor& e : m_editors) {
        QWidget* placeholder = form->findChild<QWidget*>(e.placeholder);
        // The editor goes into the placeholder's layout, so a placeholder that exists but has no
        // layout is skipped just like a missing one.
        if (!placeholder || !placeholder->layout())
            continue;
        QWidget* editor = nullptr;
        if (e.className == QLatin1String("QComboBox")) {
            auto* combo = new QComboBox(placeholder);
            combo->addItems(e.items);
            editor = combo;
        } else if (e.className == QLatin1String("QCheckBox")) {
            editor = new QCheckBox(e.text, placeholder);
        } else {
            // Any other class name, including an empty one, becomes a QSpinBox; for example,
            // "QDoubleSpinBox" is rebuilt as a QSpinBox.
            editor = new QSpinBox(placeholder);
        }
        placeholder->layout()->addWidget(editor);
    }
}

QJsonArray PlainEditors::toJson() const
{
    QJsonArray list;
    for (const Editor& e : m_editors) {
        list.append(QJsonObject{{QStringLiteral("placeholder"), e.placeholder},
                                {QStringLiteral("class"), e.className},
                                {QStringLiteral("items"), QJsonArray::fromStringList(e.items)},
                                {QStringLiteral("text"), e.text}});
    }
    return list;
}

PlainEditors PlainEditors::fromJson(const QJsonArray& list)
{
    PlainEditors editors;
    for (const QJsonValue& value : list) {
        const QJsonObject o = value.toObject();
        Editor e;
        e.placeholder = o.value(QStringLiteral("placeholder")).toString();
        e.className = o.value(QStringLiteral("class")).toString();
        // Missing keys give empty strings and an empty item list, so a partial entry still yields
        // an editor, which addTo builds as a QSpinBox.
        for (const QJsonValue& item : o.value(QStringLiteral("items")).toArray())
            e.items.append(item.toString());
        e.text = o.value(QStringLiteral("text")).toString();
        editors.m_editors.append(e);
    }
    return editors;
}
