#include "PageFixture.h"
#include "ProgramRun.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QtTest>

// What the built plugin asks of the host library, read from the binaries with nm. A host
// built from the declarations alone offers what host-imports.txt lists and nothing
// more, so the plugin loads there only while it imports from that list alone.
class tst_HostImports : public QObject
{
    Q_OBJECT

private:
    QString m_nm;

    // Demangled symbol names from one nm run, without symbol versions ("@Qt_5").
    static QSet<QString> symbols(const QString& nm, const QStringList& arguments, bool* ok)
    {
        const ProgramRun run = ProgramRun::run(nm, QStringList{QStringLiteral("-C")} + arguments);
        *ok = !run.crashed && run.exitCode == 0;
        if (!*ok)
            qWarning("nm %s: %s", qPrintable(arguments.join(QLatin1Char(' '))), qPrintable(run.err));
        QSet<QString> names;
        // "<address> <kind> <name>", or "<blank> U <name>" for an undefined one.
        static const QRegularExpression line(QStringLiteral("^\\s*[0-9a-fA-F]*\\s+(\\S)\\s+(.+)$"));
        for (const QString& text : QString::fromLocal8Bit(run.out).split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch m = line.match(text);
            if (!m.hasMatch())
                continue;
            QString name = m.captured(2).trimmed();
            const int version = name.indexOf(QLatin1Char('@'));
            if (version > 0)
                name.truncate(version);
            names.insert(name);
        }
        return names;
    }

    // The outermost class or namespace a symbol belongs to, "" for an unqualified one.
    static QString owner(QString name)
    {
        static const QRegularExpression data(
            QStringLiteral("^(typeinfo name for |typeinfo for |vtable for |VTT for |construction vtable for "
                           "|guard variable for |(?:non-)?virtual thunk to )"));
        name.remove(data);
        const int scope = name.indexOf(QLatin1String("::"));
        const int call = name.indexOf(QLatin1Char('('));
        if (scope <= 0 || (call >= 0 && call < scope))
            return QString();
        return name.left(scope);
    }

    // Names the host library defines symbols under: its classes and namespaces. Qt's
    // own, the standard library's and template instances are not the host's.
    static QSet<QString> hostOwners(const QSet<QString>& hostSymbols)
    {
        static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
        QSet<QString> owners;
        for (const QString& symbol : hostSymbols) {
            const QString o = owner(symbol);
            if (identifier.match(o).hasMatch() && !o.startsWith(QLatin1Char('Q')) && o != QLatin1String("std"))
                owners.insert(o);
        }
        return owners;
    }

    static QStringList sorted(const QSet<QString>& set)
    {
        QStringList list = set.values();
        list.sort();
        return list;
    }

private slots:
    void initTestCase()
    {
        m_nm = QStandardPaths::findExecutable(QStringLiteral("nm"));
        if (m_nm.isEmpty())
            QSKIP("nm (binutils) is not installed: the plugin's imports cannot be read");
    }

    void init() { QLocale::setDefault(QLocale::c()); }

    void pluginImportsExactlyTheDeclaredOperations()
    {
        QFile file(PageFixture::dataPath(QStringLiteral("host-imports.txt")));
        QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(file.fileName()));
        QSet<QString> declared;
        for (const QByteArray& raw : file.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
                declared.insert(line);
        }
        QVERIFY(!declared.isEmpty());

        bool ok = false;
        const QSet<QString> imported = symbols(
            m_nm, {QStringLiteral("-D"), QStringLiteral("--undefined-only"), PageFixture::pluginPath()}, &ok);
        QVERIFY(ok);
        const QSet<QString> hostDefined = symbols(
            m_nm, {QStringLiteral("-D"), QStringLiteral("--defined-only"), QStringLiteral(STEPPER_HOSTAPI_FILE)}, &ok);
        QVERIFY(ok);
        QVERIFY(!imported.isEmpty() && !hostDefined.isEmpty());

        // Taken from the host: what it defines, and anything else under one of its names,
        // which this host may lack while another has it.
        const QSet<QString> owners = hostOwners(hostDefined);
        QVERIFY(owners.contains(QStringLiteral("ToolsInterface")));
        QSet<QString> fromHost;
        for (const QString& symbol : imported) {
            if (hostDefined.contains(symbol) || owners.contains(owner(symbol)))
                fromHost.insert(symbol);
        }

        // Both ways at once, so that a drifted signature shows its old and its new form.
        const QStringList undeclared = sorted(fromHost - declared);
        const QStringList notOffered = sorted(declared - hostDefined);
        QString drift;
        if (!undeclared.isEmpty())
            drift += QStringLiteral("\nimported but not declared:\n  ") + undeclared.join(QStringLiteral("\n  "));
        if (!notOffered.isEmpty())
            drift += QStringLiteral("\ndeclared but not exported by the host library:\n  ")
                + notOffered.join(QStringLiteral("\n  "));
        QVERIFY2(drift.isEmpty(), qPrintable(drift));
    }

    void enumerationMetaObjectsAreThePluginsOwn_data()
    {
        QTest::addColumn<QString>("symbol");
        QTest::newRow("ToolsType") << QStringLiteral("ToolsType::staticMetaObject");
        QTest::newRow("PluginVariant") << QStringLiteral("PluginVariant::staticMetaObject");
        QTest::newRow("ModuleType") << QStringLiteral("ModuleType::staticMetaObject");
    }

    void enumerationMetaObjectsAreThePluginsOwn()
    {
        QFETCH(QString, symbol);
        bool ok = false;
        const QSet<QString> defined =
            symbols(m_nm, {QStringLiteral("--defined-only"), PageFixture::pluginPath()}, &ok);
        if (!ok || defined.isEmpty())
            QSKIP("the plugin carries no symbol table (stripped)");
        QVERIFY2(defined.contains(symbol), qPrintable(symbol));
        // Neither taken from the host nor offered to it: the copy serves the plugin alone.
        const QSet<QString> dynamic = symbols(m_nm, {QStringLiteral("-D"), PageFixture::pluginPath()}, &ok);
        QVERIFY(ok);
        QVERIFY2(!dynamic.contains(symbol), qPrintable(symbol));
    }
};

QTEST_MAIN(tst_HostImports)
#include "tst_hostimports.moc"
