#include "Job.h"
#include "JobSequence.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Ends on the event loop's turn after it starts (a held one once released), with the
// error it was given; killed while it runs, it ends as a job whose exchange on the wire
// is answered first.
class StepJob : public Job
{
public:
    explicit StepJob(QStringList* log, const QString& name, int error = NoError, bool held = false)
        : m_log(log)
        , m_name(name)
        , m_error(error)
        , m_held(held)
    {
    }

    void release() { QMetaObject::invokeMethod(this, &StepJob::end, Qt::QueuedConnection); }

private:
    void doStart() override
    {
        m_log->append(m_name);
        if (!m_held)
            release();
    }
    bool doKill() override { return false; }
    void end()
    {
        setError(isKillRequested() ? int(KilledError) : m_error);
        emitResult();
    }

    QStringList* m_log;
    QString m_name;
    int m_error;
    bool m_held;
};

} // namespace

// The one pattern for work that waits: a job ends once with its result, after start()
// returned, and a sequence runs its jobs one after another.
class tst_Jobs : public QObject
{
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(QLocale::c()); }

    void resultComesOnceAfterStartReturns()
    {
        QStringList log;
        StepJob job(&log, QStringLiteral("a"));
        QSignalSpy results(&job, &Job::result);
        job.start();
        QCOMPARE(results.count(), 0);
        QVERIFY(job.isRunning());
        QVERIFY(results.wait(5000));
        job.kill();
        job.start();
        QTest::qWait(0);
        QCOMPARE(results.count(), 1);
        QCOMPARE(job.error(), int(Job::NoError));
        QCOMPARE(log, QStringList{"a"});
    }

    void killBeforeItRunsEndsAtOnce()
    {
        QStringList log;
        StepJob job(&log, QStringLiteral("a"));
        QSignalSpy results(&job, &Job::result);
        job.kill();
        QCOMPARE(results.count(), 1);
        QCOMPARE(job.error(), int(Job::KilledError));
        job.start();
        QTest::qWait(0);
        QVERIFY(log.isEmpty());
    }

    void sequence_data()
    {
        QTest::addColumn<QList<int>>("errors");
        QTest::addColumn<bool>("goOn");
        QTest::addColumn<QStringList>("ran");
        QTest::addColumn<int>("error");
        const int failed = Job::UserDefinedError;
        QTest::newRow("allDone") << QList<int>{0, 0, 0} << false << QStringList{"0", "1", "2"} << 0;
        QTest::newRow("stopsAtFirstFailure") << QList<int>{0, failed, 0} << false << QStringList{"0", "1"} << failed;
        QTest::newRow("goesOnWhenTold") << QList<int>{failed, 0, failed + 1} << true << QStringList{"0", "1", "2"} << 0;
        QTest::newRow("empty") << QList<int>{} << false << QStringList{} << 0;
    }

    void sequence()
    {
        QFETCH(QList<int>, errors);
        QFETCH(bool, goOn);
        QFETCH(QStringList, ran);
        QFETCH(int, error);
        QStringList log;
        JobSequence sequence;
        sequence.setGoOnAfterFailure(goOn);
        for (int i = 0; i < errors.size(); ++i)
            sequence.append(new StepJob(&log, QString::number(i), errors.at(i)));
        QSignalSpy results(&sequence, &Job::result);
        QSignalSpy progress(&sequence, &Job::progress);
        sequence.start();
        QVERIFY(results.count() == 1 || results.wait(5000));
        QCOMPARE(log, ran);
        QCOMPARE(sequence.error(), error);
        QCOMPARE(progress.count(), ran.size());
        QCOMPARE(sequence.processedAmount(), qint64(ran.size()));
    }

    // Killed while a job runs: that job is seen through, no other starts.
    void killedSequenceStartsNoOther()
    {
        QStringList log;
        JobSequence sequence;
        auto* first = new StepJob(&log, QStringLiteral("0"), Job::NoError, true);
        sequence.append(first);
        sequence.append(new StepJob(&log, QStringLiteral("1")));
        QSignalSpy results(&sequence, &Job::result);
        sequence.start();
        QTRY_COMPARE(log, QStringList{"0"});
        sequence.kill();
        QCOMPARE(results.count(), 0);
        first->release();
        QVERIFY(results.wait(5000));
        QCOMPARE(sequence.error(), int(Job::KilledError));
        QTest::qWait(0);
        QCOMPARE(log, QStringList{"0"});
    }
};

QTEST_GUILESS_MAIN(tst_Jobs)
#include "tst_jobs.moc"
