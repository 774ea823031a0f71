#include "PageFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

// Every page with what a module or a description may hand it at the edges: raw values
// at either end of int, and a current-scale step that is no step.
class tst_PageEdges : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // A copy of a description file with one parameter's limits replaced.
    QString withLimits(const QString& source, const QString& roleOrName, int minimum, int maximum)
    {
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly))
            return QString();
        QJsonObject top = QJsonDocument::fromJson(in.readAll()).object();
        QJsonArray parameters = top.value(QStringLiteral("parameters")).toArray();
        for (int i = 0; i < parameters.size(); ++i) {
            QJsonObject p = parameters.at(i).toObject();
            if (p.value(QStringLiteral("role")).toString() != roleOrName
                && p.value(QStringLiteral("name")).toString() != roleOrName)
                continue;
            p.insert(QStringLiteral("min"), minimum);
            p.insert(QStringLiteral("max"), maximum);
            p.insert(QStringLiteral("default"), minimum);
            parameters.replace(i, p);
        }
        top.insert(QStringLiteral("parameters"), parameters);
        const QString path =
            m_dir.filePath(QStringLiteral("%1-%2-%3").arg(minimum).arg(maximum).arg(QFileInfo(source).fileName()));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(QJsonDocument(top).toJson()) < 0)
            return QString();
        return path;
    }

    // The run current's raw value as the module reports it, and what the page then shows.
    static void showRunCurrent(PageFixture& f, ToolsInterface* page, int raw)
    {
        f.simulation()->setStoredValue(0, 6, raw);
        // The Larch page reads its values itself; the others hear of them from the model.
        if (page->metaObject()->className() == QByteArray("StepperSettingsLarch"))
            page->showPlugin();
        else
            page->readUsedParameters();
    }

    static QString text(ToolsInterface* page, const char* name)
    {
        auto* label = page->findChild<QLabel*>(QLatin1String(name));
        return label ? label->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
    }

private slots:
    void init() { QLocale::setDefault(QLocale::c()); }

    void rawValuesAtTheEdgesOfInt_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("raw");
        QTest::addColumn<QString>("peak");
        QTest::addColumn<QString>("rms");
        // The RMS published as IRun; the Birch page publishes none.
        QTest::addColumn<double>("exported");

        const int top = std::numeric_limits<int>::max();
        const int bottom = std::numeric_limits<int>::min();
        // At the top of int, (index + 1) x step is 2^31 with step 1 and with step 8: one
        // more than an int holds. 2^31 / 16 = 134217728; its RMS in single precision is
        // 94906264.
        QTest::newRow("alderTopStepOne") << "alder-sixteenth.json" << top << "252166640.00" << "178308736.00"
                                         << 178308736.0;
        QTest::newRow("cedarTopStepEight") << "cedar-sixteenth.json" << top << "134217728.00" << "94906264.00"
                                           << 94906264.0;
        QTest::newRow("cedarBottomStepOne") << "cedar-sixteenth-nostep.json" << bottom << "-134217728.00"
                                            << "-94906264.00" << -94906264.0;
        QTest::newRow("hazelTopStepEight") << "hazel-sixteenth-step8.json" << top << "134217728.00" << "94906264.00"
                                           << 94906264.0;
        QTest::newRow("mapleTopStepOne") << "maple-unit-nostep.json" << top << "2147483648.00" << "1518500224.00"
                                         << 1518500224.0;
        // The bottom of a step never passes the value itself; this page's RMS stays in
        // double.
        QTest::newRow("birchTopStepOne") << "birch-unit-nostep.json" << top << "2147483648.00" << "1518500249.99"
                                         << qQNaN();
        // The Larch page's editor keeps to the description's range, so its range reaches
        // the top of int here.
        QTest::newRow("larchTopStepEight") << withLimits(PageFixture::dataPath("larch-sixteenth.json"), "runCurrent", 0, top) << top
                                           << "134217728.00" << "94906264.00" << 94906264.0;
    }

    void rawValuesAtTheEdgesOfInt()
    {
        QFETCH(QString, file);
        QFETCH(int, raw);
        QFETCH(QString, peak);
        QFETCH(QString, rms);
        QFETCH(double, exported);
        PageFixture f;
        QString error;
        QVERIFY2(f.loadModule(QFileInfo(file).isAbsolute() ? file : PageFixture::dataPath(file), &error),
                 qPrintable(error));
        ToolsInterface* page = f.createPage(0);
        QVERIFY(page);
        page->showPlugin();
        showRunCurrent(f, page, raw);
        QCOMPARE(text(page, "dispRunCurrent"), peak);
        QCOMPARE(text(page, "dispRunRMS"), rms);
        if (!qIsNaN(exported))
            QCOMPARE(PageFixture::lastExport(page, QStringLiteral("IRun")), exported);
    }

    void negativeStepCountsAsNoStep_data()
    {
        QTest::addColumn<QString>("zeroStepFile");
        QTest::newRow("alder") << PageFixture::dataPath("alder-zero-step.json");
        QTest::newRow("birch") << PageFixture::dataPath("birch-hundredth-zerostep.json");
        QTest::newRow("cedar") << PageFixture::modulePath("Cedar-1-ZeroStep");
        QTest::newRow("hazel") << PageFixture::dataPath("hazel-zero-step.json");
        QTest::newRow("larch") << PageFixture::dataPath("larch-sixteenth-zerostep.json");
        QTest::newRow("maple") << PageFixture::dataPath("maple-hundredth-zerostep.json");
    }

    void negativeStepCountsAsNoStep()
    {
        QFETCH(QString, zeroStepFile);
        const QString negative = withLimits(zeroStepFile, "currentScaleStep", -8, -8);
        QVERIFY(!negative.isEmpty());

        // Step 0 counts as step 1 (each page's own suite holds what that shows); a
        // negative step must show the very same for values that a step of 8 would
        // round differently, on both sides of zero.
        for (const int raw : {0, 15, 17, -9, 255}) {
            QStringList shown;
            for (const QString& file : {zeroStepFile, negative}) {
                PageFixture f;
                QString error;
                QVERIFY2(f.loadModule(file, &error), qPrintable(error));
                ToolsInterface* page = f.createPage(0);
                QVERIFY(page);
                page->showPlugin();
                showRunCurrent(f, page, raw);
                shown << text(page, "dispRunCurrent") + QLatin1Char('/') + text(page, "dispRunRMS");
            }
            QVERIFY2(shown.at(0) == shown.at(1), qPrintable(QStringLiteral("raw %1: %2").arg(raw).arg(shown.join(" vs "))));
        }
    }
};

QTEST_MAIN(tst_PageEdges)
#include "tst_pageedges.moc"
