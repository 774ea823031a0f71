#pragma once

#include <QObject>

class QWidget;

// Tells when a window was first drawn: after its first paint, once everything painted
// with it has reached the screen. A start is timed from outside by it; the host and the
// bench's empty window use this one class, so that both are timed to the same moment.
class FirstPaintWatch : public QObject
{
    Q_OBJECT
public:
    explicit FirstPaintWatch(QWidget* window);

    // Prints "painted" on standard output when the window was first drawn, then quits
    // the application.
    static void reportAndQuit(QWidget* window);

signals:
    void painted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_seen = false;
};
