// The least a program with a main window does before its first paint: the floor of the
// host's start ("Window up" in stepper_bench). Same Qt, same platform plugin, and timed
// to the same moment as settings-host --quit-on-first-paint, by the same watch.

#include "FirstPaintWatch.h"

#include <QApplication>
#include <QMainWindow>

namespace {

// The host's window is at least this big (HostSession::start), and a paint fills it all.
constexpr int HostWindowWidth = 960;
constexpr int HostWindowHeight = 540;

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(HostWindowWidth, HostWindowHeight);
    FirstPaintWatch::reportAndQuit(&window);
    window.show();
    return QApplication::exec();
}
