#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;
class ToolsInterface;

// The editors that a page's bindings put into its form (spin boxes, combo boxes with
// their items, check boxes), read off a bound page, and the same editors built plainly
// into a form of the page's class: the widgets binding creates, without binding, first
// fill or the page's logic.
class PlainEditors
{
public:
    static PlainEditors of(ToolsInterface* page);

    // Builds each editor plainly in its place in the form (a placeholder of the same
    // object name); a place the form lacks is skipped.
    void addTo(QWidget* form) const;

    // The list as JSON, for a program of the bench's own that builds them.
    QJsonArray toJson() const;
    static PlainEditors fromJson(const QJsonArray& list);

private:
    struct Editor
    {
        QString placeholder;
        QString className;
        QStringList items;
        QString text;
    };
    QList<Editor> m_editors;
};
