#include "RegularFile.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QCoreApplication::translate("RegularFile", "a folder");
    if (S_ISFIFO(mode))
        return QCoreApplication::translate("RegularFile", "a FIFO");
    if (S_ISSOCK(mode))
        return QCoreApplication::translate("RegularFile", "a socket");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QCoreApplication::translate("RegularFile", "a device");
    return QCoreApplication::translate("RegularFile", "a special file");
}

// The callers name the path; these say what is wrong with it.
QString notRegular(mode_t mode)
{
    return QCoreApplication::translate("RegularFile", "it is %1, not a regular file").arg(kindOf(mode));
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

bool RegularFile::read(const QString& path, QByteArray* bytes, QString* error, qint64 limit)
{
    const QByteArray name = QFile::encodeName(path);
    // A socket cannot even be opened; it is named for what it is all the same.
    struct stat st;
    if (::stat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
        *error = notRegular(st.st_mode);
        return false;
    }
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *error = systemError(errno);
        return false;
    }
    // Looked at again once open: the path may name something else by now.
    if (::fstat(fd, &st) != 0) {
        *error = systemError(errno);
        ::close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        *error = notRegular(st.st_mode);
        ::close(fd);
        return false;
    }
    if (st.st_size > limit) {
        *error = QCoreApplication::translate("RegularFile", "it is larger than %1 MiB, too large to be such a file")
                     .arg(limit / (1024 * 1024));
        ::close(fd);
        return false;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        *error = systemError(EIO);
        ::close(fd);
        return false;
    }
    // One byte past the limit tells a file that grew since it was looked at.
    const QByteArray all = file.read(limit + 1);
    if (all.size() > limit || file.error() != QFileDevice::NoError) {
        *error = all.size() > limit ? QCoreApplication::translate("RegularFile", "it grew past %1 MiB while it was read")
                                          .arg(limit / (1024 * 1024))
                                    : file.errorString();
        return false;
    }
    *bytes = all;
    return true;
}

bool RegularFile::mayWrite(const QString& path, QString* error)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        if (errno == ENOENT)
            return true;
        *error = systemError(errno);
        return false;
    }
    if (S_ISREG(st.st_mode))
        return true;
    *error = notRegular(st.st_mode);
    return false;
}
