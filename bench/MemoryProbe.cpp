#include "MemoryProbe.h"

#include "PageFixture.h"
#include "PairBench.h"
#include "PlainEditors.h"
#include "PlainForms.h"
#include "ReadingsPanel.h"
#include "ToolsInterface.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QThread>
#include <QVector>

#include <memory>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <cerrno>
#include <cstring>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr qint64 runLimitMs = 120 * 1000;

// The peak resident memory of a process's own memory map ("VmHWM"), in KiB; -1 when
// the kernel does not say.
qint64 highWaterKib(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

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

    // The child's peak is read from its own memory map while it stops at its exit. The
    // peak that wait4 reports cannot be used: a child takes over its parent's high-water
    // mark when it is started, so it would say what this program holds whenever that is
    // more than the child ever does.
    const pid_t pid = fork();
    if (pid < 0) {
        *error = QStringLiteral("cannot start %1: %2").arg(program, QString::fromLocal8Bit(strerror(errno)));
        return -1;
    }
    if (pid == 0) {
        // Only calls that are safe between fork and exec in a program with threads.
        const int devNull = open("/dev/null", O_RDWR);
        if (devNull >= 0) {
            dup2(devNull, STDIN_FILENO);
            dup2(devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
        }
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        execve(argv.front(), argv.data(), environ);
        _exit(127);
    }

    QElapsedTimer clock;
    clock.start();
    int status = 0;
    qint64 peak = -1;
    bool optionsSet = false;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done < 0) {
            *error = QStringLiteral("lost %1").arg(program);
            return -1;
        }
        if (done == 0) {
            if (clock.elapsed() > runLimitMs) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                *error = QStringLiteral("%1 did not finish").arg(program);
                return -1;
            }
            QThread::msleep(5);
            continue;
        }
        if (WIFEXITED(status) || WIFSIGNALED(status))
            break;
        if (!WIFSTOPPED(status))
            continue;
        // The first stop is the program's start; from then on its exec and exit stop as
        // events of their own, so that no other signal is taken for them.
        if (!optionsSet) {
            ptrace(PTRACE_SETOPTIONS, pid, nullptr,
                   reinterpret_cast<void*>(PTRACE_O_TRACEEXIT | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL));
            optionsSet = true;
            ptrace(PTRACE_CONT, pid, nullptr, nullptr);
            continue;
        }
        const int event = status >> 16;
        if (event == PTRACE_EVENT_EXIT)
            peak = highWaterKib(pid);
        // A signal meant for the program is passed on; an event's stop is not a signal.
        const int signal = event == 0 ? WSTOPSIG(status) : 0;
        ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(intptr_t(signal)));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        *error = QStringLiteral("%1 %2 failed").arg(program, arguments.join(QLatin1Char(' ')));
        return -1;
    }
    if (peak < 0) {
        *error = QStringLiteral("the peak memory of %1 could not be read").arg(program);
        return -1;
    }
    return peak;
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

QString MemoryProbe::stageName(Stage stage)
{
    // In the order of Stage.
    static const char* const names[] = {"window", "forms", "editors", "pages", "shown", "plotted"};
    return QLatin1String(names[int(stage)]);
}

bool MemoryProbe::writePlan(const QString& path, const QString& modulePath, int pages, const QString& pageClass,
                            const PlainEditors& editors, QString* error)
{
    const QJsonObject plan{{QStringLiteral("module"), modulePath},
                           {QStringLiteral("pages"), pages},
                           {QStringLiteral("form"), pageClass},
                           {QStringLiteral("editors"), editors.toJson()}};
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(QJsonDocument(plan).toJson()) < 0) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

int MemoryProbe::probe(const QString& stageText, const QString& planPath)
{
    QFile file(planPath);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QJsonObject plan = QJsonDocument::fromJson(file.readAll()).object();
    const int pages = plan.value(QStringLiteral("pages")).toInt();
    const QString pageClass = plan.value(QStringLiteral("form")).toString();
    int stageIndex = 0;
    while (stageIndex <= int(Stage::Plotted) && stageName(Stage(stageIndex)) != stageText)
        ++stageIndex;
    if (stageIndex > int(Stage::Plotted))
        return 1;
    const Stage stage = Stage(stageIndex);

    PageFixture fixture;
    QString error;
    ToolsInterface* root = fixture.root(&error);
    if (!root || !fixture.loadModule(plan.value(QStringLiteral("module")).toString(), &error))
        return 1;
    if (!root->isUsableForVariant(fixture.module()->variant()))
        return 1;

    // The host's window in small: the pages' tabs and, in a dock that opens once a page
    // traces something, the readings panel. Every stage has both, so that they cost
    // alike; each stage draws the window once at the end.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* tabs = new QTabWidget(&window);
    auto* readings = new ReadingsPanel(&window);
    layout->addWidget(tabs);
    layout->addWidget(readings);
    readings->hide();
    window.resize(900, 600);
    window.show();
    const auto draw = [&window]() {
        QCoreApplication::processEvents();
        window.repaint();
        QCoreApplication::processEvents();
    };
    draw();

    std::vector<std::unique_ptr<QWidget>> unshown;
    const PlainEditors editors = PlainEditors::fromJson(plan.value(QStringLiteral("editors")).toArray());
    const int axes = qMax(1, fixture.module()->axisCount());
    std::vector<ToolsInterface*> built;
    for (int i = 0; i < pages; ++i) {
        if (stage == Stage::Window)
            break;
        if (stage == Stage::Forms || stage == Stage::Editors) {
            std::unique_ptr<QWidget> form = PlainForms::build(pageClass);
            if (!form)
                return 1;
            if (stage == Stage::Editors)
                editors.addTo(form.get());
            unshown.push_back(std::move(form));
            continue;
        }
        ToolsInterface* page = root->clone(QStringLiteral("Settings"), static_cast<unsigned char>(i % axes),
                                           fixture.module());
        if (!page)
            return 1;
        if (stage == Stage::Pages) {
            unshown.emplace_back(page);
            continue;
        }
        tabs->addTab(page, page->axisName()); // the window owns the page from here
        built.push_back(page);
    }
    if (stage == Stage::Plotted)
        readings->show();
    // Every tab is shown once, as a user leafing through them would.
    for (size_t i = 0; i < built.size(); ++i) {
        tabs->setCurrentIndex(int(i));
        built.at(i)->showPlugin();
        if (stage == Stage::Plotted)
            readings->follow(built.at(i));
        draw();
        built.at(i)->hidePlugin();
    }
    draw();
    return 0;
}
