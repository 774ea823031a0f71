/*
 * Measures one family's settings page against floors that do the least the same work needs. The
 * pairs are: building the page by clone against building its form alone or with plain editors; a
 * run-current update against setting two label texts and a spin box; the page's slot called
 * directly; and a show's reads against the same requests sent bare, in-process or over a
 * module-sim serial line. prepare must succeed first. It loads plugin and module into the fixture
 * and records the page class that later forms are built from. Each measure passes a floor body and
 * a subject body to PairBench::compare under an id "kind/family".
 */
#include "FamilyBench.h"

#include "AxisController.h"
#include "Command.h"
#include "CommandHandler.h"
#include "CurrentText.h"
#include "KAVIModuleInterface.h"
#include "ModuleDescription.h"
#include "ModuleSimProcess.h"
#include "PlainEditors.h"
#include "PlainForms.h"
#include "SerialTransport.h"
#include "ToolsInterface.h"
#include "XmlParameterWidget.h"

#include <QLabel>
#include <QLayout>
#include <QSpinBox>
#include <QMap>

namespace {

const QString toolName = QStringLiteral("Settings");

// Two run currents in different current steps, so that every update changes what the
// labels show (a label ignores a text it already has).
int alternateRunCurrent(const Model::KAVIParameter& p, int iteration)
{
    // With minimum 0 and maximum 2000, odd iterations give 1000 and even ones 500. qMax keeps both
    // values at or above the minimum.
    const int high = qMax(p.minimum(), p.maximum() / 2);
    const int low = qMax(p.minimum(), p.maximum() / 4);
    return iteration % 2 ? high : low;
}

} // namespace

QList<FamilyModule> FamilyBench::discover(const QString& folder)
{
    // Keyed by family, so one module per family survives, and values() returns them in family
    // order.
    QMap<QString, FamilyModule> richest;
    for (const QString& path : ModuleDescription::descriptionFiles(folder)) {
        QString error;
        const ModuleDescription d = ModuleDescription::load(path, &error);
        // Descriptions that fail to load are skipped without reporting their error.
        if (!d.isValid())
            continue;
        FamilyModule m;
        m.family = d.family();
        m.name = d.name();
        m.path = path;
        m.variant = d.variant();
        m.axes = d.axisCount();
        m.parameters = d.parameters().size();
        auto it = richest.find(m.family);
        // Replaces the kept module only on a strictly larger axes times parameters product, so on
        // a tie the first file listed stays.
        if (it == richest.end() || m.size() > it->size())
            richest.insert(m.family, m);
    }
    return richest.values();
}

FamilyModule FamilyBench::largest(const QList<FamilyModule>& modules)
{
    // best starts with size 0, so an empty list returns a default FamilyModule with an empty path.
    FamilyModule best;
    for (const FamilyModule& m : modules) {
        if (m.size() > best.size())
            best = m;
    }
    return best;
}

FamilyBench::FamilyBench(const FamilyModule& module)
    : m_module(module)
{
}

bool FamilyBench::prepare(QString* reason)
{
    QString error;
    ToolsInterface* root = m_fixture.root(&error);
    if (!root) {
        *reason = QStringLiteral("plugin not loaded: %1").arg(error);
        return false;
    }
    if (!m_fixture.loadModule(m_module.path, &error)) {
        *reason = error;
        return false;
    }
    if (!root->isUsableForVariant(m_module.variant)) {
        *reason = QStringLiteral("variant %1 not served").arg(m_module.variant);
        return false;
    }
    const std::unique_ptr<ToolsInterface> page = clonePage(m_fixture.module());
    // A null clone leaves the class empty, and the next check reports it as no page yet.
    m_pageClass = page ? QString::fromLatin1(page->metaObject()->className()) : QString();
    // The root class stands in for a family whose page has not been written yet.
    if (!page || m_pageClass == QLatin1String(root->metaObject()->className())) {
        *reason = QStringLiteral("no page yet");
        return false;
    }
    // The floors build forms by this class name, so without a bench form there is nothing to
    // compare against.
    if (!PlainForms::pageClasses().contains(m_pageClass)) {
        *reason = QStringLiteral("no form %1.ui in the bench build").arg(m_pageClass);
        return false;
    }
    return true;
}

std::unique_ptr<ToolsInterface> FamilyBench::clonePage(KAVIModuleInterface* module)
{
    ToolsInterface* root = m_fixture.root();
    // The root object serves the variant it was last asked about; other families share it.
    root->isUsableForVariant(m_module.variant);
    // The caller owns the clone, which is the page for axis 0 under the Settings tool name.
    return std::unique_ptr<ToolsInterface>(root->clone(toolName, 0, module));
}

PairBench::Body FamilyBench::cloneBody()
{
    ToolsInterface* root = m_fixture.root();
    root->isUsableForVariant(m_module.variant);
    KAVIModuleInterface* module = m_fixture.module();
    // The variant is selected before the lambda, outside timing. Inside, only the clone is
    // measured, and the page is destroyed after stop.
    return [root, module](BenchProbe& probe) {
        probe.start();
        std::unique_ptr<ToolsInterface> page(root->clone(toolName, 0, module));
        probe.stop();
    };
}

PairResult FamilyBench::pageBuild(const PairPlan& plan)
{
    const QString pageClass = m_pageClass;
    const auto floor = [pageClass](BenchProbe& probe) {
        probe.start();
        std::unique_ptr<QWidget> form = PlainForms::build(pageClass);
        probe.stop();
    };
    return PairBench::compare(QStringLiteral("build/%1").arg(m_module.family), floor, cloneBody(), plan);
}

bool FamilyBench::valueUpdate(const PairPlan& plan, PairResult* result, PairResult* labelsOnly, QString* reason)
{
    // Axis 0's run current: emitting its valueChanged is how every update below reaches the page.
    Model::KAVIParameter* runCurrent = &m_fixture.controller(0)->runCurrent;
    if (!runCurrent->exists()) {
        *reason = QStringLiteral("module has no run current");
        return false;
    }
    const std::unique_ptr<ToolsInterface> page = clonePage(m_fixture.module());
    // Whether the page follows the model at all: one update must publish something.
    const int published = page->exportedValues().size() + page->sentMessages().size();
    // Emits the high value once, unmeasured. A page that publishes nothing in response is not
    // following the model.
    emit runCurrent->valueChanged(alternateRunCurrent(*runCurrent, 1));
    if (page->exportedValues().size() + page->sentMessages().size() == published) {
        *reason = QStringLiteral("page reads its values on show (see load)");
        return false;
    }

    const std::unique_ptr<QWidget> form = PlainForms::build(m_pageClass);
    // The plain spin box is created inside form, which owns it for both comparisons.
    QSpinBox* editor = plainEditorLike(page.get(), runCurrent, form.get());
    if (!editor) {
        *reason = QStringLiteral("page binds no spin box to the run current");
        return false;
    }
    // The subject captures this counter by reference. Both compare calls therefore continue one
    // alternation instead of restarting it.
    int subjectTurn = 0;
    const auto subject = [&](BenchProbe& probe) {
        const int value = alternateRunCurrent(*runCurrent, ++subjectTurn);
        probe.start();
        emit runCurrent->valueChanged(value);
        probe.stop();
    };
    *result = PairBench::compare(QStringLiteral("update/%1").arg(m_module.family), updateFloor(form.get(), editor),
                                 subject, plan);
    *labelsOnly = PairBench::compare(QStringLiteral("labels/%1").arg(m_module.family),
                                     updateFloor(form.get(), nullptr), subject, plan);
    return true;
}

QSpinBox* FamilyBench::plainEditorLike(ToolsInterface* page, const Model::KAVIParameter* parameter, QWidget* form)
{
    // Only the first widget bound to this parameter with a spin box editor is copied.
    for (XmlParameterWidget* w : page->findChildren<XmlParameterWidget*>()) {
        const auto* bound = qobject_cast<QSpinBox*>(w->editor());
        if (w->parameter() != parameter || !bound)
            continue;
        // In the form's own place for it, as the page's editor is, so that both lay out
        // their text in a widget of the same size.
        QWidget* placeholder = form->findChild<QWidget*>(w->objectName());
        // Without a placeholder of the same object name, the spin box hangs directly on the form
        // and joins no layout.
        auto* plain = new QSpinBox(placeholder ? placeholder : form);
        plain->setRange(bound->minimum(), bound->maximum());
        plain->setSuffix(bound->suffix());
        plain->setKeyboardTracking(false);
        if (placeholder && placeholder->layout())
            placeholder->layout()->addWidget(plain);
        return plain;
    }
    return nullptr;
}

PairBench::Body FamilyBench::updateFloor(QWidget* form, QSpinBox* editor) const
{
    // The floor's labels are the form's own, so both sides set texts on alike labels.
    QLabel* peakLabel = form->findChild<QLabel*>(QStringLiteral("dispRunCurrent"));
    QLabel* rmsLabel = form->findChild<QLabel*>(QStringLiteral("dispRunRMS"));
    // If either label is missing, both are replaced by new labels in the form, so the floor still
    // sets two texts.
    if (!peakLabel || !rmsLabel) {
        peakLabel = new QLabel(form);
        rmsLabel = new QLabel(form);
    }
    const Model::KAVIParameter* runCurrent = &m_fixture.controller(0)->runCurrent;
    // A non-positive format factor falls back to 0.01; for example, raw 1000 gives a peak of 10.0.
    const double factor = runCurrent->formatFactor() > 0 ? runCurrent->formatFactor() : 0.01;
    // The lambda captures by copy, so the counter is shared through a pointer to keep advancing
    // across calls. Each returned body has its own counter.
    auto turn = std::make_shared<int>(0);
    // The raw pointers are copied too, so form must outlive every call of the body.
    return [=](BenchProbe& probe) {
        const int value = alternateRunCurrent(*runCurrent, ++*turn);
        probe.start();
        const float peak = static_cast<float>(value * factor);
        peakLabel->setText(currentText(peak));
        rmsLabel->setText(currentText(rmsFromPeak(peak)));
        // Every update shows the new raw value in the bound editor: a spin box's
        // setValue is work that no page can leave out.
        if (editor)
            editor->setValue(value);
        probe.stop();
    };
}

bool FamilyBench::slotUpdate(const PairPlan& plan, PairResult* result)
{
    const std::unique_ptr<ToolsInterface> page = clonePage(m_fixture.module());
    // Looked up by signature in the page's meta-object. A page without this slot returns false
    // with no reason set.
    const int slot = page->metaObject()->indexOfSlot("handleRunCurrentValueChanged(int)");
    if (slot < 0)
        return false;
    const std::unique_ptr<QWidget> form = PlainForms::build(m_pageClass);
    const PairBench::Body floor = updateFloor(form.get(), nullptr);
    const Model::KAVIParameter* runCurrent = &m_fixture.controller(0)->runCurrent;
    ToolsInterface* target = page.get();
    int turn = 0;
    const auto subject = [&](BenchProbe& probe) {
        int value = alternateRunCurrent(*runCurrent, ++turn);
        // qt_metacall's argument array holds the return slot first (null here), then a pointer to
        // each argument.
        void* arguments[] = {nullptr, &value};
        probe.start();
        // Calls the slot directly, without the model's signal, so only the slot's own work is
        // timed.
        target->qt_metacall(QMetaObject::InvokeMetaMethod, slot, arguments);
        probe.stop();
    };
    *result = PairBench::compare(QStringLiteral("slot/%1").arg(m_module.family), floor, subject, plan);
    return true;
}

PairResult FamilyBench::pageBuildOverEditors(const PairPlan& plan)
{
    const PlainEditors editors = boundEditors();
    const QString pageClass = m_pageClass;
    // editors is captured by reference and lives until compare returns within this call.
    const auto floor = [&](BenchProbe& probe) {
        probe.start();
        std::unique_ptr<QWidget> form = PlainForms::build(pageClass);
        // addTo runs inside the measured span, so the floor includes creating the plain editors.
        editors.addTo(form.get());
        probe.stop();
    };
    return PairBench::compare(QStringLiteral("editors/%1").arg(m_module.family), floor, cloneBody(), plan);
}

PlainEditors FamilyBench::boundEditors()
{
    // A clone made only to be inspected, then destroyed on return.
    const std::unique_ptr<ToolsInterface> page = clonePage(m_fixture.module());
    return PlainEditors::of(page.get());
}

PairResult FamilyBench::valueLoad(const PairPlan& plan, int* reads)
{
    return valueLoad(QStringLiteral("load/%1").arg(m_module.family), m_fixture.module(), m_fixture.handler(), plan,
                     reads);
}

bool FamilyBench::serialLoad(const PairPlan& plan, PairResult* result, int* reads, QString* reason)
{
    // Starts a module-sim for this description and talks to it through a fresh transport and
    // handler, separate from the fixture's.
    ModuleSimProcess line;
    if (!line.start(m_module.path, {}, reason))
        return false;
    SerialTransport transport;
    transport.setPortName(line.devicePath());
    if (!transport.open()) {
        *reason = transport.errorString();
        return false;
    }
    CommandHandler handler(&transport);
    const ModuleDescription description = ModuleDescription::load(m_module.path, reason);
    KAVIModuleInterface module(description, &handler, 1);
    // Every parameter is read once before measuring, so the module holds values before its page is
    // made.
    if (module.readAllParameters() != 0) {
        *reason = QStringLiteral("reads over %1 failed").arg(line.devicePath());
        return false;
    }
    *result = valueLoad(QStringLiteral("pty/%1").arg(m_module.family), &module, &handler, plan, reads);
    return true;
}

PairResult FamilyBench::valueLoad(const QString& id, KAVIModuleInterface* module, CommandHandler* handler,
                                  const PairPlan& plan, int* reads)
{
    const std::unique_ptr<ToolsInterface> page = clonePage(module);
    // Parameter 6 of axis 0, whose range bounds the writes made between loads.
    const Parameter runDescription = module->getParameterByNumber(module->axisName(0), 6);

    // The requests the page makes on show, replayed bare for the floor.
    QList<Command> requests;
    // Records each request the page sends during one unmeasured show. The floor replays exactly
    // these, and their count goes out as *reads.
    const QMetaObject::Connection spy = QObject::connect(
        handler, &CommandHandler::requestSent, [&requests](const Command& request) { requests.append(request); });
    page->showPlugin();
    QObject::disconnect(spy);
    *reads = requests.size();

    // Between loads the module's run current moves, so every load has news to show.
    // That write goes through the same channel, outside the measured part.
    const auto moveRunCurrent = [&](int turn) {
        // Without this parameter in the description nothing is written, and loads have nothing new
        // to show.
        if (!runDescription.exists)
            return;
        const int high = qMax(runDescription.minimum, runDescription.maximum / 2);
        const int low = qMax(runDescription.minimum, runDescription.maximum / 4);
        Command write;
        write.setAddress(module->address());
        write.setCommand(Command::SetAxisParameter);
        write.setType(6);
        write.setMotorBank(0);
        write.setValue(turn % 2 ? high : low);
        Command reply;
        handler->request(write, reply);
    };

    // Each side keeps its own counter, so both alternate between high and low independently.
    int floorTurn = 0;
    const auto floor = [&](BenchProbe& probe) {
        moveRunCurrent(++floorTurn);
        Command reply;
        probe.start();
        // Every reply lands in one Command that is overwritten each time; nothing acts on the
        // answers.
        for (const Command& request : qAsConst(requests))
            handler->request(request, reply);
        probe.stop();
    };
    int subjectTurn = 0;
    ToolsInterface* shown = page.get();
    const auto subject = [&](BenchProbe& probe) {
        moveRunCurrent(++subjectTurn);
        probe.start();
        // The same page is shown in every iteration, after its one unmeasured show above.
        shown->showPlugin();
        probe.stop();
    };
    return PairBench::compare(id, floor, subject, plan);
}
