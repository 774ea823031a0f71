#include "SignalWatch.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

int SignalWatch::s_writeFd = -1;
int SignalWatch::s_readFd = -1;
volatile int SignalWatch::s_caught = 0;

namespace {

const int g_watched[] = {SIGINT, SIGTERM, SIGHUP};

} // namespace

void SignalWatch::install()
{
    if (s_readFd >= 0)
        return;
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        return;
    // The handler must never block, whatever piles up.
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
    s_writeFd = fds[0];
    s_readFd = fds[1];
    s_caught = 0;
    struct sigaction action = {};
    action.sa_handler = &SignalWatch::handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : g_watched)
        ::sigaction(number, &action, nullptr);
}

SignalWatch::SignalWatch(QObject* parent)
    : QObject(parent)
{
    install();
    if (s_readFd < 0)
        return;
    m_notifier = new QSocketNotifier(s_readFd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalWatch::readSignal);
}

SignalWatch::~SignalWatch()
{
    for (int number : g_watched)
        std::signal(number, SIG_DFL);
    if (s_readFd >= 0) {
        ::close(s_writeFd);
        ::close(s_readFd);
        s_writeFd = -1;
        s_readFd = -1;
    }
    s_caught = 0;
}

QString SignalWatch::name(int signalNumber)
{
    switch (signalNumber) {
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    default:
        return QStringLiteral("signal %1").arg(signalNumber);
    }
}

void SignalWatch::handle(int signalNumber)
{
    if (s_caught < 0) {
        // Asked a third time: whatever the program is doing, it ends now.
        std::signal(signalNumber, SIG_DFL);
        std::raise(signalNumber);
        return;
    }
    // The second goes the way of the first: the event loop, which is free while a run
    // waits for the exchange on the wire, ends the program at once after journaling it.
    s_caught = s_caught ? -1 : signalNumber;
    const int saved = errno;
    const char byte = char(signalNumber);
    if (s_writeFd >= 0 && ::write(s_writeFd, &byte, 1) < 0) {
        // Nothing a handler could do about it.
    }
    errno = saved;
}

int SignalWatch::takeCaught()
{
    char byte = 0;
    return s_readFd >= 0 && ::read(s_readFd, &byte, 1) == 1 ? int(static_cast<unsigned char>(byte)) : 0;
}

void SignalWatch::readSignal()
{
    char byte = 0;
    while (::read(s_readFd, &byte, 1) == 1)
        emit caught(int(static_cast<unsigned char>(byte)));
}
