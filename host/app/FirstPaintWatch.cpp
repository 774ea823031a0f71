#include "FirstPaintWatch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

FirstPaintWatch::FirstPaintWatch(QWidget* window)
    : QObject(window)
{
    window->installEventFilter(this);
}

void FirstPaintWatch::reportAndQuit(QWidget* window)
{
    auto* watch = new FirstPaintWatch(window);
    connect(watch, &FirstPaintWatch::painted, watch, []() {
        std::fputs("painted\n", stdout);
        std::fflush(stdout);
        QCoreApplication::quit();
    });
}

bool FirstPaintWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_seen && event->type() == QEvent::Paint) {
        m_seen = true;
        // The window is painted first and its children right after, in the same pass,
        // which then goes to the screen: the next turn of the event loop comes after all.
        QTimer::singleShot(0, this, &FirstPaintWatch::painted);
    }
    return QObject::eventFilter(watched, event);
}
