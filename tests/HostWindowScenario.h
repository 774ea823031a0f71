#pragma once

#include "HostWindow.h"
#include "PageFixture.h"
#include "ToolsInterface.h"
#include "XmlParameterWidget.h"

#include <QApplication>
#include <QListWidget>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <functional>

// Runs a test's steps in the host's own event loop once its window is shown, then ends
// the host's run. The host in the test's process journals its writes in the test's
// temporary XDG_DATA_HOME (TestDataHome). The window comes up before its line is connected: unless told to start
// at once, the steps wait until a module is in the window and no scan is under way.
class HostWindowScenario
{
public:
    enum class Start { OnceConnected, AtOnce };

    explicit HostWindowScenario(std::function<void(HostWindow*)> steps, Start start = Start::OnceConnected)
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this, steps, start]() {
            HostWindow* window = shownWindow();
            if (!window || (start == Start::OnceConnected && !isConnected(window)))
                return;
            m_poll.stop();
            steps(window);
            QApplication::quit();
        });
        m_poll.start(20);
    }

    static bool isConnected(HostWindow* window)
    {
        const auto* scan = window->findChild<QWidget*>(QStringLiteral("lblScanProgress"));
        return window->moduleCount() > 0 && (!scan || scan->isHidden());
    }

    // Shows the module of the list's row and waits until its page is there.
    static bool showModule(HostWindow* window, int row, int waitMs)
    {
        auto* list = window->findChild<QListWidget*>(QStringLiteral("listModules"));
        if (!list || row >= list->count())
            return false;
        list->setCurrentRow(row);
        return QTest::qWaitFor([&]() { return window->currentModule() == row && window->currentPage(); }, waitMs);
    }

    // The run-current spin box of the page shown, or null.
    static QSpinBox* runCurrentEditor(HostWindow* window)
    {
        ToolsInterface* page = window->currentPage();
        auto* widget = page ? page->findChild<XmlParameterWidget*>(QStringLiteral("editRunCurrent")) : nullptr;
        return widget ? qobject_cast<QSpinBox*>(widget->editor()) : nullptr;
    }

    static HostWindow* shownWindow()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* window = qobject_cast<HostWindow*>(w);
            if (window && window->isVisible())
                return window;
        }
        return nullptr;
    }

private:
    QTimer m_poll;
};

// Every axis page of the fixture's module, made by the plugin and given to the window.
inline QList<ToolsInterface*> addFixturePages(PageFixture& f, HostWindow& window)
{
    ToolsInterface* root = f.root();
    root->isUsableForVariant(f.module()->variant());
    QList<ToolsInterface*> pages;
    for (unsigned char motor = 0; motor < f.module()->axisCount(); ++motor) {
        pages.append(root->clone(QStringLiteral("Settings"), motor, f.module()));
        window.addPage(pages.last(), f.module()->axisName(motor));
    }
    return pages;
}
