#include "HostProgram.h"
#include "ProgramRun.h"
#include "RegularFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// What kind of thing a path names, without following a link.
mode_t kindAt(const QString& path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & S_IFMT;
}

// Makes a thing of the named kind at path: false (with why) where this machine does
// not let the test make one.
bool makeSpecial(const QString& kind, const QString& path, QString* why)
{
    const QByteArray name = QFile::encodeName(path);
    if (kind == QLatin1String("fifo"))
        return ::mkfifo(name.constData(), 0600) == 0;
    if (kind == QLatin1String("directory"))
        return QDir().mkdir(path);
    if (kind == QLatin1String("device")) {
        // The null device's numbers: a write into it would be lost without a trace.
        if (::mknod(name.constData(), S_IFCHR | 0600, makedev(1, 3)) == 0)
            return true;
        *why = QStringLiteral("device nodes cannot be made here: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    if (kind == QLatin1String("socket")) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (size_t(name.size()) >= sizeof(address.sun_path)) {
            *why = QStringLiteral("the temporary folder's path is too long for a socket");
            return false;
        }
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        if (fd >= 0)
            ::close(fd);
        return bound;
    }
    return false;
}

ProgramRun runHost(const QStringList& arguments)
{
    return ProgramRun::run(HostProgram::path(), arguments);
}

} // namespace

// Every path the host writes or reads may name something other than a file. Written,
// it is refused before it is opened and left as it was; read, it is refused without
// blocking (a FIFO with no writer) and without reading without end (a device).
class tst_SpecialFiles : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    static void addKinds(const char* use, const QStringList& arguments)
    {
        for (const char* kind : {"fifo", "device", "directory", "socket"})
            QTest::addRow("%s-%s", use, kind) << QString::fromLatin1(kind) << arguments;
    }

    // The path a row's arguments name with PATH, made as the row's kind.
    QString prepare(const QString& kind, QStringList* arguments)
    {
        const QString folder = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
        if (!QDir().mkpath(folder))
            return QString();
        QString special = folder + QStringLiteral("/x");
        for (QString& argument : *arguments) {
            if (argument == QLatin1String("DIR"))
                argument = folder;
            else if (argument == QLatin1String("PATH"))
                argument = special;
        }
        // A screenshot goes to a name of the host's making in the folder given.
        if (arguments->contains(QStringLiteral("--screenshot")))
            special = folder + QStringLiteral("/Cedar-2-axis0.png");
        arguments->append({QStringLiteral("--settings"), folder + QStringLiteral("/s.ini")});
        if (arguments->contains(QStringLiteral("PATH-SETTINGS"))) {
            arguments->removeAll(QStringLiteral("PATH-SETTINGS"));
            arguments->replace(arguments->lastIndexOf(QStringLiteral("--settings")) + 1, special);
        }
        QString why;
        if (!makeSpecial(kind, special, &why))
            return why.isEmpty() ? QString() : QStringLiteral("SKIP ") + why;
        return special;
    }

    // One line, exit 1, and the thing at the path as it was.
    void refusedAndLeftAsItWas()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, arguments);
        const QString special = prepare(kind, &arguments);
        if (special.startsWith(QLatin1String("SKIP ")))
            QSKIP(qPrintable(special.mid(5)));
        QVERIFY2(!special.isEmpty(), "the special file could not be made");
        const mode_t before = kindAt(special);
        const ProgramRun run = runHost(arguments);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("not a regular file")), qPrintable(run.err));
        QVERIFY2(!run.err.trimmed().contains(QLatin1Char('\n')), qPrintable(run.err));
        QCOMPARE(kindAt(special), before);
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void init() { QLocale::setDefault(QLocale::c()); }

    void writtenPathsAreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("arguments");
        addKinds("saveConfig", {"--module", "Cedar-2", "--save-config", "PATH"});
        addKinds("record", {"--module", "Maple-2", "--record", "PATH", "--seconds", "0.2"});
        addKinds("screenshot", {"--module", "Cedar-2", "--screenshot", "DIR"});
        addKinds("settings", {"--module", "Cedar-2", "--dump", "PATH-SETTINGS"});
    }

    void writtenPathsAreRefused() { refusedAndLeftAsItWas(); }

    void readPathsAreRefusedWithoutBlocking_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("arguments");
        addKinds("applyConfig", {"--module", "Cedar-2", "--apply-config", "PATH"});
        addKinds("diffConfig", {"--module", "Cedar-2", "--diff-config", "PATH"});
        addKinds("description", {"--module", "PATH", "--dump"});
    }

    // A FIFO without a writer would block an open for reading until one came.
    void readPathsAreRefusedWithoutBlocking() { refusedAndLeftAsItWas(); }

    // A file too large to be what it should be is refused before it is read, whatever
    // it holds: a configuration, a description or the settings.
    void oversizedFilesAreRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("config") << QStringList{"--module", "Cedar-2", "--apply-config", "BIG"};
        QTest::newRow("description") << QStringList{"--module", "BIG", "--dump"};
        QTest::newRow("settings") << QStringList{"--module", "Cedar-2", "--dump", "--settings", "BIG"};
    }

    void oversizedFilesAreRefused()
    {
        QFETCH(QStringList, arguments);
        const QString big = m_dir.filePath(QStringLiteral("big-%1.json").arg(QTest::currentDataTag()));
        QFile file(big);
        // Sparse: five MiB on paper, nothing on the disk.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(5 * 1024 * 1024));
        file.close();
        arguments.replaceInStrings(QStringLiteral("BIG"), big);
        if (!arguments.contains(QStringLiteral("--settings")))
            arguments << QStringLiteral("--settings") << m_dir.filePath(QStringLiteral("s.ini"));
        const ProgramRun run = runHost(arguments);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("larger than 4 MiB")), qPrintable(run.err));
        QCOMPARE(QFileInfo(big).size(), qint64(5 * 1024 * 1024));
    }

    // The limit itself is allowed: a file of exactly the size is read whole, one byte
    // more is refused before it is read.
    void sizeLimitHoldsToTheByte_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("read");
        QTest::newRow("oneByteUnder") << RegularFile::MaxReadSize - 1 << true;
        QTest::newRow("atTheLimit") << RegularFile::MaxReadSize << true;
        QTest::newRow("oneByteOver") << RegularFile::MaxReadSize + 1 << false;
    }

    void sizeLimitHoldsToTheByte()
    {
        QFETCH(qint64, size);
        QFETCH(bool, read);
        const QString path = m_dir.filePath(QStringLiteral("limit-%1").arg(QTest::currentDataTag()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(size));
        file.close();
        QByteArray bytes;
        QString error;
        QCOMPARE(RegularFile::read(path, &bytes, &error), read);
        if (read) {
            QCOMPARE(qint64(bytes.size()), size);
            QVERIFY(error.isEmpty());
        } else {
            QVERIFY(bytes.isEmpty());
            QVERIFY2(error.contains(QStringLiteral("larger than 4 MiB")), qPrintable(error));
        }
    }
};

QTEST_GUILESS_MAIN(tst_SpecialFiles)
#include "tst_specialfiles.moc"
