/*
 * Test fixture that loads the plugin and one module description and builds the chain simulation →
 * command handler → KAVIModuleInterface, so that pages can run against a simulated module.
 * loadModule has to succeed before controller, setModuleValue, moduleValue or createPage can be
 * used. The fixture owns at most one page, and it drops that page whenever the module or the page
 * is rebuilt, because the page refers to the module. The static helpers read widgets, exported
 * values and settings keys for the assertions.
 */
#include "PageFixture.h"

#include "AppSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QStandardPaths>

PageFixture::PageFixture()
{
    // Test mode points QStandardPaths at test locations, and the app settings go to this fixture's
    // temporary file.
    QStandardPaths::setTestModeEnabled(true);
    AppSettings::setStorageFile(settingsFile());
    m_loader.setFileName(pluginPath());
}

PageFixture::~PageFixture()
{
    // Pages go before the module they point into.
    m_page.reset();
    m_module.reset();
}

QString PageFixture::pluginPath()
{
    return QStringLiteral(STEPPER_PLUGIN_FILE);
}

QString PageFixture::modulePath(const QString& moduleName)
{
    return QDir(QStringLiteral(STEPPER_MODULES_DIR)).absoluteFilePath(moduleName + QStringLiteral(".json"));
}

QString PageFixture::dataPath(const QString& fileName)
{
    return QDir(QStringLiteral(STEPPER_TEST_DATA_DIR)).absoluteFilePath(fileName);
}

QString PageFixture::settingsFile() const
{
    return m_settingsDir.filePath(QStringLiteral("settings.ini"));
}

ToolsInterface* PageFixture::root(QString* error)
{
    // The loader loads the plugin on the first call and returns the same root object afterwards.
    // On failure it returns null, with the loader's message in *error.
    QObject* instance = m_loader.instance();
    if (!instance && error)
        *error = m_loader.errorString();
    return qobject_cast<ToolsInterface*>(instance);
}

bool PageFixture::loadModule(const QString& nameOrPath, QString* error)
{
    // A bare name such as "X" becomes X.json in STEPPER_MODULES_DIR, while an absolute path is
    // used as given.
    const QString path = QFileInfo(nameOrPath).isAbsolute() ? nameOrPath : modulePath(nameOrPath);
    QString message;
    m_description = ModuleDescription::load(path, &message);
    // *error is written even on success, and then it may be empty.
    if (error)
        *error = message;
    if (!m_description.isValid())
        return false;
    // The page and module are dropped before the simulation and handler they point into are
    // replaced; the new module holds the handler's pointer, and the handler holds the
    // simulation's.
    m_page.reset();
    m_module.reset();
    m_simulation = std::make_unique<SimulatedModule>(m_description);
    m_simulation->setLiveFrozen(true);
    m_handler = std::make_unique<CommandHandler>(m_simulation.get());
    m_module = std::make_unique<KAVIModuleInterface>(m_description, m_handler.get(), m_simulation->address());
    // Read once here so that a page created later starts from the module's values.
    m_module->readAllParameters();
    return true;
}

Model::AxisController* PageFixture::controller(int motor) const
{
    // Null until a module has been loaded.
    return m_module ? m_module->controller(static_cast<unsigned char>(motor)) : nullptr;
}

void PageFixture::setModuleValue(int motor, const QString& role, int value)
{
    Model::KAVIParameter* p = controller(motor)->parameter(role);
    Q_ASSERT(p && p->exists());
    // Writes the value into the simulation by the parameter's number, then reads it back through
    // the interface and asserts that the read succeeded; both assertions vanish in builds without
    // debug checks.
    m_simulation->setStoredValue(motor, p->description().number, value);
    bool ok = false;
    p->value(&ok);
    Q_ASSERT(ok);
}

int PageFixture::moduleValue(int motor, const QString& role) const
{
    Model::KAVIParameter* p = controller(motor)->parameter(role);
    int value = 0;
    // A missing or nonexistent parameter, or a failed stored read, gives 0.
    if (p && p->exists())
        m_simulation->storedValue(motor, p->description().number, &value);
    return value;
}

ToolsInterface* PageFixture::createPage(int motor)
{
    ToolsInterface* rootObject = root();
    if (!rootObject || !m_module)
        return nullptr;
    // The old page goes first, so at most one page exists. The root is then told the module's
    // variant so that clone makes that family's page.
    m_page.reset();
    rootObject->isUsableForVariant(m_module->variant());
    m_page.reset(rootObject->clone(QStringLiteral("Settings"), static_cast<unsigned char>(motor), m_module.get()));
    return m_page.get();
}

void PageFixture::destroyPage()
{
    m_page.reset();
}

double PageFixture::lastExport(ToolsInterface* page, const QString& key)
{
    const auto& exports = page->exportedValues();
    // Searches from the end so that the latest export of the key wins, and returns -1.0 when the
    // key was never exported.
    for (int i = exports.size() - 1; i >= 0; --i) {
        if (exports.at(i).key == key)
            return exports.at(i).value.toDouble();
    }
    return -1.0;
}

QString PageFixture::pageSettingsGroup(ToolsInterface* page)
{
    QString key = page->key();
    key.replace(QLatin1Char('/'), QChar(0x0313));
    return QStringLiteral("Tools/") + key;
}

QString PageFixture::gridCell(QWidget* page, const char* name)
{
    auto* w = page->findChild<QWidget*>(QLatin1String(name));
    if (!w)
        return QStringLiteral("<missing %1>").arg(QLatin1String(name));
    // Only a grid set directly on the widget's parent counts. The result reads "row,column
    // rowSpanxcolumnSpan", for example "2,0 1x3".
    auto* grid = w->parentWidget() ? qobject_cast<QGridLayout*>(w->parentWidget()->layout()) : nullptr;
    const int index = grid ? grid->indexOf(w) : -1;
    if (index < 0)
        return QStringLiteral("<%1 not in a grid>").arg(QLatin1String(name));
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    return QStringLiteral("%1,%2 %3x%4").arg(row).arg(column).arg(rowSpan).arg(columnSpan);
}

QStringList PageFixture::childWidgetNames(QWidget* parent)
{
    QStringList names;
    // Direct children only, and only widgets, in the order of children(); unnamed widgets give
    // empty strings.
    for (QObject* child : parent->children()) {
        if (child->isWidgetType())
            names << child->objectName();
    }
    return names;
}
