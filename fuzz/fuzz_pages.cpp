// Every page through the real plugin, over a simulated module built from an arbitrary
// description and fed arbitrary raw values: the pages' current arithmetic, the bound
// editors and the loader under the sanitizers together.
//
// An input that starts with "{" is a whole module description, and every parameter then
// gets the values at the edges of int and of its own range. Any other input picks one
// shipped description, changes some of its numbers, and then says which raw values the
// module reports, which buttons the user clicks and when pages are read.

#include "AppSettings.h"
#include "CommandHandler.h"
#include "KAVIModuleInterface.h"
#include "ModuleDescription.h"
#include "SimulatedModule.h"
#include "ToolsInterface.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPluginLoader>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Shipped descriptions have at most two axes; pages beyond a few only repeat the work.
constexpr int MaxPages = 4;
// Keeps one input's work small enough for hundreds of thousands of them.
constexpr int MaxOperations = 64;

QApplication* g_app = nullptr;
QPluginLoader* g_loader = nullptr;
ToolsInterface* g_root = nullptr;
std::vector<QJsonObject>* g_shipped = nullptr;

const char* const mutableFields[] = {"min", "max", "default", "number", "formatFactor"};

ModuleDescription mutatedShipped(FuzzedDataProvider& in)
{
    QJsonObject top = g_shipped->at(in.ConsumeIntegralInRange<size_t>(0, g_shipped->size() - 1));
    QJsonArray parameters = top.value(QStringLiteral("parameters")).toArray();
    const int changes = in.ConsumeIntegralInRange(0, 8);
    for (int c = 0; c < changes && !parameters.isEmpty(); ++c) {
        const int index = in.ConsumeIntegralInRange(0, parameters.size() - 1);
        QJsonObject p = parameters.at(index).toObject();
        const QString field = QLatin1String(mutableFields[in.ConsumeIntegralInRange<size_t>(0, 4)]);
        if (field == QLatin1String("formatFactor"))
            p.insert(field, in.ConsumeFloatingPoint<double>());
        else
            p.insert(field, in.ConsumeIntegral<int>());
        parameters.replace(index, p);
    }
    top.insert(QStringLiteral("parameters"), parameters);
    return ModuleDescription::fromJson(QJsonDocument(top).toJson(QJsonDocument::Compact), QStringLiteral("fuzz"),
                                       nullptr);
}

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void readPage(ToolsInterface* page)
{
    // Reading is what the host does on show: the Larch page reads every value itself,
    // the others have their bound parameters read, and valueChanged reaches them.
    page->showPlugin();
    page->hidePlugin();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    g_app = new QApplication(*argc, *argv);
    // The Alder and Hazel pages keep their jumper choice; it goes to a scratch file.
    static QTemporaryDir settingsDir;
    AppSettings::setStorageFile(settingsDir.filePath(QStringLiteral("settings.ini")));

    g_loader = new QPluginLoader(QStringLiteral(STEPPER_PLUGIN_FILE));
    g_root = qobject_cast<ToolsInterface*>(g_loader->instance());
    if (!g_root) {
        qWarning("fuzz_pages: no plugin: %s", qPrintable(g_loader->errorString()));
        std::abort();
    }
    g_shipped = new std::vector<QJsonObject>;
    for (const QString& path : ModuleDescription::descriptionFiles(QStringLiteral(STEPPER_MODULES_DIR))) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            g_shipped->push_back(QJsonDocument::fromJson(file.readAll()).object());
    }
    if (g_shipped->empty())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const bool wholeDescription = size > 0 && data[0] == '{';
    FuzzedDataProvider in(data, size);
    const ModuleDescription description = wholeDescription
        ? ModuleDescription::fromJson(QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size)),
                                      QStringLiteral("fuzz"), nullptr)
        : mutatedShipped(in);
    if (!description.isValid() || !g_root->isUsableForVariant(description.variant()))
        return 0;

    SimulatedModule simulation(description);
    simulation.setLiveFrozen(true);
    CommandHandler handler(&simulation);
    KAVIModuleInterface module(description, &handler, simulation.address());
    module.readAllParameters();

    std::vector<std::unique_ptr<ToolsInterface>> pages;
    const int axes = qMin(description.axisCount(), MaxPages);
    for (int motor = 0; motor < axes; ++motor) {
        pages.emplace_back(g_root->clone(QStringLiteral("Settings"), static_cast<unsigned char>(motor), &module));
        if (!pages.back())
            std::abort();
        readPage(pages.back().get());
    }
    settle();

    const QList<Parameter>& parameters = description.parameters();
    if (wholeDescription) {
        for (const Parameter& p : parameters) {
            if (p.number < 0)
                continue;
            for (const qint64 edge : {qint64(std::numeric_limits<int>::max()), qint64(std::numeric_limits<int>::min()),
                                      qint64(-1), qint64(0), qint64(p.minimum) - 1, qint64(p.maximum) + 1}) {
                if (edge < std::numeric_limits<int>::min() || edge > std::numeric_limits<int>::max())
                    continue;
                for (int motor = 0; motor < axes; ++motor) {
                    simulation.setStoredValue(motor, p.number, static_cast<int>(edge));
                    readPage(pages.at(size_t(motor)).get());
                }
            }
        }
    } else {
        for (int op = 0; op < MaxOperations && in.remaining_bytes() > 0 && !parameters.isEmpty(); ++op) {
            const int motor = in.ConsumeIntegralInRange(0, axes - 1);
            ToolsInterface* page = pages.at(size_t(motor)).get();
            switch (in.ConsumeIntegralInRange(0, 2)) {
            case 0: {
                const Parameter& p = parameters.at(in.ConsumeIntegralInRange(0, parameters.size() - 1));
                if (p.number >= 0)
                    simulation.setStoredValue(motor, p.number, in.ConsumeIntegral<int>());
                break;
            }
            case 1:
                readPage(page);
                break;
            default: {
                // Jumper buttons, bound check boxes and whatever else the user can press.
                const QList<QAbstractButton*> buttons = page->findChildren<QAbstractButton*>();
                if (!buttons.isEmpty())
                    buttons.at(in.ConsumeIntegralInRange(0, buttons.size() - 1))->click();
                break;
            }
            }
        }
        for (const auto& page : pages)
            readPage(page.get());
    }

    // Pages go before the module they point into.
    pages.clear();
    settle();
    return 0;
}
