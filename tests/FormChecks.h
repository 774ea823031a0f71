#pragma once

#include "KAVIParameter.h"
#include "ToolsInterface.h"
#include "XmlParameterWidget.h"

#include <QLabel>
#include <QMap>
#include <QPair>
#include <QRegularExpression>
#include <QtTest>

// Checks every page form shares. They report through QTest; a caller that goes on after
// one of them asks QTest::currentTestFailed().
namespace FormChecks {

inline QString labelText(QWidget* page, const QString& name)
{
    auto* label = page->findChild<QLabel*>(name);
    return label ? label->text() : QStringLiteral("<missing %1>").arg(name);
}

// The page's identity as its form sets it.
inline void verifyPage(QWidget* page, const char* className, const QSize& size)
{
    QVERIFY(page);
    QCOMPARE(page->metaObject()->className(), className);
    QCOMPARE(page->objectName(), QString::fromLatin1(className));
    QCOMPARE(page->windowTitle(), QStringLiteral("Form"));
    QCOMPARE(page->size(), size);
}

// Every "disp" label looks like a sunken read-only figure.
inline void verifyDisplayLabels(QWidget* page, int count)
{
    const auto labels = page->findChildren<QLabel*>(QRegularExpression(QStringLiteral("^disp")));
    QCOMPARE(labels.size(), count);
    for (QLabel* disp : labels) {
        QCOMPARE(disp->frameShape(), QFrame::Panel);
        QCOMPARE(disp->frameShadow(), QFrame::Sunken);
        QCOMPARE(disp->alignment(), Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
        QCOMPARE(disp->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
        QCOMPARE(disp->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        QCOMPARE(disp->textInteractionFlags(), Qt::NoTextInteraction);
    }
}

// Editor name -> (parameter role, display type): exactly these editors exist, all bound.
inline void verifyBindings(QWidget* page, const QMap<QString, QPair<QString, int>>& bound)
{
    const auto editors = page->findChildren<XmlParameterWidget*>();
    QCOMPARE(editors.size(), bound.size());
    for (XmlParameterWidget* edit : editors) {
        QVERIFY2(bound.contains(edit->objectName()), qPrintable(edit->objectName()));
        QVERIFY2(edit->isBound(), qPrintable(edit->objectName()));
        QCOMPARE(edit->parameter()->parameterRole(), bound.value(edit->objectName()).first);
        QCOMPARE(int(edit->displayType()), bound.value(edit->objectName()).second);
    }
}

} // namespace FormChecks
