#pragma once

#include "HostWindow.h"
#include "PageFixture.h"
#include "ToolsInterface.h"

#include <QApplication>
#include <QTimer>

#include <functional>

// Runs a test's steps in the host's own event loop once its window is shown, then ends
// the host's run. The host may run event loops of its own before the window is up (it
// asks the module what it is, or scans the line), so the steps wait for the window
// rather than for the first turn of a loop.
class HostWindowScenario
{
public:
    explicit HostWindowScenario(std::function<void(HostWindow*)> steps)
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this, steps]() {
            HostWindow* window = shownWindow();
            if (!window)
                return;
            m_poll.stop();
            steps(window);
            QApplication::quit();
        });
        m_poll.start(20);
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
