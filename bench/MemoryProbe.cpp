#include "MemoryProbe.h"

#include "PageFixture.h"
#include "PairBench.h"
#include "ToolsInterface.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QThread>
#include <QVector>

#include <memory>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr qint64 runLimitMs = 120 * 1000;

} // namespace

qint64 MemoryProbe::peakKib(const QString& program, const QStringList& arguments, QString* error)
{
    std::vector<QByteArray> storage;
    storage.push_back(program.toLocal8Bit());
    for (const QString& a : arguments)
        storage.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : storage)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv.front(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        *error = QStringLiteral("cannot start %1: %2").arg(program, QString::fromLocal8Bit(strerror(spawned)));
        return -1;
    }

    // wait4 gives this child's own peak, where getrusage would give the largest of all.
    QElapsedTimer clock;
    clock.start();
    int status = 0;
    rusage usage{};
    for (;;) {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid)
            break;
        if (done < 0) {
            *error = QStringLiteral("lost %1").arg(program);
            return -1;
        }
        if (clock.elapsed() > runLimitMs) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            *error = QStringLiteral("%1 did not finish").arg(program);
            return -1;
        }
        QThread::msleep(20);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        *error = QStringLiteral("%1 %2 failed").arg(program, arguments.join(QLatin1Char(' ')));
        return -1;
    }
    return usage.ru_maxrss; // KiB on Linux
}

qint64 MemoryProbe::medianPeakKib(const QString& program, const QStringList& arguments, int runs, QString* error)
{
    QVector<double> peaks;
    for (int i = 0; i < qMax(1, runs); ++i) {
        const qint64 peak = peakKib(program, arguments, error);
        if (peak < 0)
            return -1;
        peaks.append(double(peak));
    }
    return qint64(PairBench::median(peaks));
}

int MemoryProbe::showPages(const QString& modulePath, int pages)
{
    PageFixture fixture;
    QString error;
    ToolsInterface* root = fixture.root(&error);
    if (!root || !fixture.loadModule(modulePath, &error))
        return 1;
    if (!root->isUsableForVariant(fixture.module()->variant()))
        return 1;

    QTabWidget window;
    std::vector<ToolsInterface*> built;
    const int axes = qMax(1, fixture.module()->axisCount());
    for (int i = 0; i < pages; ++i) {
        ToolsInterface* page = root->clone(QStringLiteral("Settings"), static_cast<unsigned char>(i % axes),
                                           fixture.module());
        if (!page)
            return 1;
        window.addTab(page, page->axisName()); // the window owns the page from here
        built.push_back(page);
    }
    window.resize(900, 600);
    window.show();
    // Every tab is shown once, as a user leafing through them would.
    for (int i = 0; i < window.count(); ++i) {
        window.setCurrentIndex(i);
        built.at(size_t(i))->showPlugin();
        QCoreApplication::processEvents();
        built.at(size_t(i))->hidePlugin();
    }
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    return 0;
}
