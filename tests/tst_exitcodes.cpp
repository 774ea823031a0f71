#include "ExitCode.h"
#include "ModuleSimProcess.h"
#include "PageFixture.h"
#include "HostProgram.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

Q_DECLARE_METATYPE(ExitCode::Value)

// How the steps of a run from the command line add up to its exit code.
class tst_ExitCodes : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    HostProgram m_host{m_dir.filePath(QStringLiteral("s.ini"))};

    ProgramRun host(const QStringList& arguments) { return m_host.run(arguments); }

private slots:
    void init() { QLocale::setDefault(QLocale::c()); }

    void stepsAddUpToTheWorst_data()
    {
        QTest::addColumn<ExitCode::Value>("first");
        QTest::addColumn<ExitCode::Value>("second");
        QTest::addColumn<ExitCode::Value>("run");
        QTest::newRow("doneThenDone") << ExitCode::Done << ExitCode::Done << ExitCode::Done;
        QTest::newRow("differsThenDone") << ExitCode::Differs << ExitCode::Done << ExitCode::Differs;
        QTest::newRow("incompleteThenDone") << ExitCode::Incomplete << ExitCode::Done << ExitCode::Incomplete;
        QTest::newRow("incompleteThenDiffers") << ExitCode::Incomplete << ExitCode::Differs << ExitCode::Differs;
        QTest::newRow("failedThenDiffers") << ExitCode::Failed << ExitCode::Differs << ExitCode::Failed;
        QTest::newRow("differsThenFailed") << ExitCode::Differs << ExitCode::Failed << ExitCode::Failed;
        QTest::newRow("failedThenInterrupted") << ExitCode::Failed << ExitCode::Interrupted << ExitCode::Interrupted;
        QTest::newRow("terminatedThenFailed") << ExitCode::Terminated << ExitCode::Failed << ExitCode::Terminated;
        QTest::newRow("hungUpThenIncomplete") << ExitCode::HungUp << ExitCode::Incomplete << ExitCode::HungUp;
    }

    void stepsAddUpToTheWorst()
    {
        QFETCH(ExitCode::Value, first);
        QFETCH(ExitCode::Value, second);
        QFETCH(ExitCode::Value, run);
        ExitCode code(first);
        code += second;
        QCOMPARE(code.value(), run);
        QCOMPARE(ExitCode::worst(second, first).value(), run);
    }

    // A comparison that found differences is not undone by the dump after it, and the
    // differences keep out of the dump's standard output.
    void differencesThenDumpEndWithDiffers()
    {
        const ProgramRun run =
            host({"--module", "Cedar-2", "--diff-config", PageFixture::dataPath(QStringLiteral("config-cedar2.json")),
                  "--dump"});
        QCOMPARE(run.exitCode, int(ExitCode::Differs));
        QJsonParseError error;
        const QJsonDocument dump = QJsonDocument::fromJson(run.out, &error);
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
        QCOMPARE(dump.object().value(QStringLiteral("module")).toString(), QStringLiteral("Cedar-2"));
        QVERIFY2(run.err.contains(QStringLiteral("0.runCurrent\tfile=100\tmodule=128")), qPrintable(run.err));
    }

    // One value the module would not give is one too many for a clean run.
    void oneUnreadValueIsIncomplete()
    {
        ModuleSimProcess sim;
        QString error;
        // The module's firmware has no microstep setting; the description the host is
        // told to use has one.
        QVERIFY2(sim.start(QStringLiteral("Cedar-1-NoMicrosteps"), {"--frozen"}, &error), qPrintable(error));
        const ProgramRun run = host({"--port", sim.devicePath(), "--module", "Cedar-1-ZeroStep", "--dump"});
        QCOMPARE(run.exitCode, int(ExitCode::Incomplete));
        QVERIFY2(run.err.contains(QStringLiteral("1 of 7 values could not be read from Cedar-1-ZeroStep")),
                 qPrintable(run.err));
    }
};

QTEST_MAIN(tst_ExitCodes)
#include "tst_exitcodes.moc"
