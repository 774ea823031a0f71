/*
 * Checks that the host program's dump of what pages publish over a line to a simulated module
 * process matches its dump with the module simulated in the host, for six modules. It also checks
 * that a missing firmware parameter still leaves the currents published. Each dump goes through
 * publications(), which reduces it to one string per export or message, and the two lists are
 * compared in order.
 */
#include "ModuleSimProcess.h"
#include "HostProgram.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

// What every page published and sent, in order, as a dump lists it.
QStringList publications(const QByteArray& dump)
{
    QStringList list;
    // If the dump is not valid JSON, fromJson gives a null document whose object is empty, so the
    // loop never runs and the list comes back empty.
    for (const QJsonValue& p : QJsonDocument::fromJson(dump).object().value(QStringLiteral("pages")).toArray()) {
        const QJsonObject page = p.toObject();
        const QString axis = QString::number(page.value(QStringLiteral("axis")).toInt());
        // A page's exports come before its messages, each compacted onto one line behind the
        // page's axis: an export {"a":1} on axis 0 becomes the string 0 {"a":1}.
        for (const QJsonValue& e : page.value(QStringLiteral("exports")).toArray())
            list.append(axis + QLatin1Char(' ') + QString::fromUtf8(QJsonDocument(e.toObject()).toJson(QJsonDocument::Compact)));
        for (const QJsonValue& m : page.value(QStringLiteral("messages")).toArray())
            list.append(axis + QLatin1Char(' ') + QString::fromUtf8(QJsonDocument(m.toObject()).toJson(QJsonDocument::Compact)));
    }
    return list;
}

} // namespace

// What pages publish over a real line: the same calls, in the same order, as with a
// module simulated in the process.
class tst_PageContract : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // m_dir is declared above m_host, so the temporary directory exists before the settings path
    // inside it is handed to the host.
    HostProgram m_host{m_dir.filePath(QStringLiteral("s.ini"))};

    ProgramRun host(const QStringList& arguments) { return m_host.run(arguments); }

private slots:
    void init() { QLocale::setDefault(QLocale::c()); }

    void lineDumpPublishesAsSimulated_data()
    {
        QTest::addColumn<QString>("module");
        for (const char* name : {"Alder-2", "Birch-2", "Cedar-2", "Hazel-2", "Larch-2", "Maple-2"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void lineDumpPublishesAsSimulated()
    {
        QFETCH(QString, module);
        const ProgramRun simulated = host({"--module", module, "--dump"});
        QVERIFY2(simulated.exitCode == 0, qPrintable(simulated.err));
        ModuleSimProcess sim;
        QString error;
        QVERIFY2(sim.start(module, {"--frozen"}, &error), qPrintable(error));
        const ProgramRun line = host({"--port", sim.devicePath(), "--module", module, "--dump"});
        QVERIFY2(line.exitCode == 0, qPrintable(line.err));
        const QStringList expected = publications(simulated.out);
        // Two empty lists would compare equal, so an empty or unreadable simulated dump fails here
        // instead of passing the comparison.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(publications(line.out), expected);
    }

    // A parameter the firmware lacks, unrelated to the currents, leaves the page
    // publishing its currents all the same.
    void missingParameterLeavesCurrentsPublished()
    {
        ModuleSimProcess sim;
        QString error;
        QVERIFY2(sim.start(QStringLiteral("Cedar-1-NoMicrosteps"), {"--frozen"}, &error), qPrintable(error));
        const ProgramRun run = host({"--port", sim.devicePath(), "--module", "Cedar-1-ZeroStep", "--dump"});
        // The run ends with exit code 2, yet its dump must still hold the page's publications.
        QCOMPARE(run.exitCode, 2);
        const QStringList published = publications(run.out);
        // filter() matches substrings, so any publication line that contains IRun counts.
        QVERIFY2(!published.filter(QStringLiteral("IRun")).isEmpty(), qPrintable(published.join('\n')));
        QVERIFY2(!published.filter(QStringLiteral("IHold")).isEmpty(), qPrintable(published.join('\n')));
    }
};

QTEST_MAIN(tst_PageContract)
#include "tst_pagecontract.moc"
