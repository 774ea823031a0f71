/*
 * Loads the stepper settings plugin the way the host does and checks its metadata, its root
 * object's fixed answers, and the factory that turns a variant number into a page.
 * isUsableForVariant records the variant it accepts and resets it on refusal, and clone builds the
 * page class for the recorded variant. The order of those two calls therefore decides which page
 * comes out.
 */
#include "PageFixture.h"

#include <QJsonObject>
#include <QPluginLoader>
#include <QtTest>

// The plugin as the host loads it: metadata, root object and the variant factory.
class tst_PluginFactory : public QObject
{
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(QLocale::c()); }

    void metadata()
    {
        QPluginLoader loader(PageFixture::pluginPath());
        const QJsonObject meta = loader.metaData();
        QCOMPARE(meta.value(QStringLiteral("IID")).toString(), QStringLiteral("com.qel.ToolsInterface/2.0"));
        QCOMPARE(meta.value(QStringLiteral("className")).toString(), QStringLiteral("GenericStepperSettings"));
        // The custom metadata must be exactly one key, name, with the value Tools; any extra key
        // fails the comparison.
        QCOMPARE(meta.value(QStringLiteral("MetaData")).toObject(), QJsonObject({{"name", "Tools"}}));
    }

    void rootObject()
    {
        PageFixture f;
        QString error;
        ToolsInterface* root = f.root(&error);
        QVERIFY2(root, qPrintable(error));
        QCOMPARE(root->metaObject()->className(), "GenericStepperSettings");
        QVERIFY(root->qt_metacast("com.qel.ToolsInterface/2.0"));
        QVERIFY(root->qt_metacast("GenericStepperSettings"));
        // QList compares element by element, so the variants must come in exactly this sequence,
        // with 63 fourth.
        QCOMPARE(root->compatibleVariants(), QList<int>({64, 65, 66, 63, 68, 67}));
        QCOMPARE(root->toolGroup(), QStringLiteral("Settings"));
        QCOMPARE(root->toolsType(), 68);
        QCOMPARE(root->iconPath(), QStringLiteral(":/Icons/control"));
        // Byte for byte, the blank before the third semicolon included.
        const QByteArray version = root->version().toUtf8();
        QCOMPARE(version.size(), 118);
        QCOMPARE(version, QByteArray("4.6.0 - tools_generic_stepper_settings;Plugin-Interface.4.6.0."
                                     "tools_generic_stepper_settings;Plugin ;Plugin.Interface."));
        // The entry point hands out the same root object while it exists.
        QPluginLoader again(PageFixture::pluginPath());
        // A second loader on the same path must return the very pointer the fixture already holds,
        // so the plugin keeps one root instance.
        QCOMPARE(again.instance(), static_cast<QObject*>(root));
    }

    void missingOrBrokenPluginIsAnError_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("notALibrary") << PageFixture::dataPath(QStringLiteral("not-a-plugin.so"));
        QTest::newRow("noSuchFile") << PageFixture::dataPath(QStringLiteral("no-such-plugin.so"));
    }

    void missingOrBrokenPluginIsAnError()
    {
        QFETCH(QString, path);
        QPluginLoader loader(path);
        // A null instance alone is not enough; the loader must also report why it failed.
        QVERIFY(!loader.instance());
        QVERIFY(!loader.errorString().isEmpty());
    }

    void factory_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<bool>("usable");
        QTest::addColumn<QString>("toolName");
        QTest::addColumn<QString>("pageClass");

        // Variants 63 to 68 are accepted; 62 and 69 test the values just outside either end, and
        // zero tests the empty case.
        QTest::newRow("belowRange") << 62 << false << QString() << "GenericStepperSettings";
        QTest::newRow("aboveRange") << 69 << false << QString() << "GenericStepperSettings";
        QTest::newRow("zero") << 0 << false << QString() << "GenericStepperSettings";
        // Families whose page has not landed yet get the bare page.
        QTest::newRow("hazel") << 63 << true << "StepperHazel" << "StepperSettingsHazel";
        QTest::newRow("alder") << 64 << true << "StepperAlder" << "StepperSettingsAlder";
        QTest::newRow("birch") << 65 << true << "StepperBirch" << "StepperSettingsBirch";
        QTest::newRow("cedar") << 66 << true << "StepperCedar" << "StepperSettingsCedar";
        QTest::newRow("larch") << 67 << true << "StepperLarch" << "StepperSettingsLarch";
        QTest::newRow("maple") << 68 << true << "StepperMaple" << "StepperSettingsMaple";
    }

    void factory()
    {
        QFETCH(int, variant);
        QFETCH(bool, usable);
        QFETCH(QString, toolName);
        QFETCH(QString, pageClass);

        PageFixture f;
        // Every row loads the same Cedar-2 module, so the page class depends on the variant alone.
        QVERIFY(f.loadModule(QStringLiteral("Cedar-2")));
        ToolsInterface* root = f.root();
        QVERIFY(root);
        // A known name set beforehand shows whether a refused variant leaves the tool name
        // untouched.
        root->setToolsName(QStringLiteral("before"));
        const int infoBefore = root->infoItems().size();

        QCOMPARE(root->isUsableForVariant(variant), usable);
        QCOMPARE(root->toolsName(), usable ? toolName : QStringLiteral("before"));
        // An accepted variant appends exactly one info item, ("UpToDate", 9); a refused one
        // appends none.
        QCOMPARE(root->infoItems().size(), infoBefore + (usable ? 1 : 0));
        if (usable) {
            QCOMPARE(root->infoItems().constLast().first, QStringLiteral("UpToDate"));
            QCOMPARE(root->infoItems().constLast().second, QVariant(9));
        }

        // The page has no parent, so the unique_ptr is its only owner and deletes it at the end of
        // the row; variant 69, for example, yields a GenericStepperSettings with variant 0.
        std::unique_ptr<ToolsInterface> page(root->clone(QStringLiteral("Axis page"), 0, f.module()));
        QVERIFY(page);
        QCOMPARE(QString::fromLatin1(page->metaObject()->className()), pageClass);
        QCOMPARE(page->pluginVariant(), usable ? variant : 0);
        QCOMPARE(page->name(), QStringLiteral("Axis page"));
        // Only the root lists compatible variants; a cloned page lists none.
        QVERIFY(page->compatibleVariants().isEmpty());
        QVERIFY(!page->parent());
    }

    void cloneFollowsTheLatestCall()
    {
        PageFixture f;
        QVERIFY(f.loadModule(QStringLiteral("Cedar-2")));
        ToolsInterface* root = f.root();
        QVERIFY(root->isUsableForVariant(64));
        QVERIFY(root->isUsableForVariant(66));
        // After 64 and then 66 were accepted, the clone follows 66, the later call.
        std::unique_ptr<ToolsInterface> cedar(root->clone(QStringLiteral("Settings"), 1, f.module()));
        QCOMPARE(cedar->metaObject()->className(), "StepperSettingsCedar");
        QCOMPARE(cedar->pluginVariant(), 66);

        // A refused variant resets the recorded one: the next page is bare.
        QVERIFY(!root->isUsableForVariant(70));
        // After the refused 70 the recorded variant is 0 again, so the clone is the bare
        // GenericStepperSettings.
        std::unique_ptr<ToolsInterface> bare(root->clone(QStringLiteral("Settings"), 0, f.module()));
        QCOMPARE(bare->metaObject()->className(), "GenericStepperSettings");
        QCOMPARE(bare->pluginVariant(), 0);
    }
};

QTEST_MAIN(tst_PluginFactory)
#include "tst_pluginfactory.moc"
