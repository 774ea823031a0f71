#pragma once

#include "PageFixture.h"
#include "PairBench.h"
#include "PlainEditors.h"

#include <QList>
#include <QString>

#include <memory>

class CommandHandler;
class QSpinBox;
class QWidget;
class KAVIModuleInterface;
class ToolsInterface;

namespace Model {
class KAVIParameter;
}

// The module description that stands for one family in the bench: the richest one, so
// that each page is measured with everything it can show.
struct FamilyModule
{
    QString family;
    QString name;
    QString path;
    int variant = 0;
    int axes = 0;
    int parameters = 0;

    int size() const { return axes * parameters; }
};

// The measurements of one family's page, each against its floor.
class FamilyBench
{
public:
    // One module per family found in the folder, in family order.
    static QList<FamilyModule> discover(const QString& folder);
    // The module with the most axis parameters over all its axes.
    static FamilyModule largest(const QList<FamilyModule>& modules);

    explicit FamilyBench(const FamilyModule& module);

    // Loads plugin and module and finds the family's page and form. False, with the
    // reason, when there is nothing to measure yet (no page, no form).
    bool prepare(QString* reason);
    QString pageClass() const { return m_pageClass; }
    const FamilyModule& module() const { return m_module; }

    // clone through the plugin, bindings and first fill included, against the page's
    // form built alone on a plain widget.
    PairResult pageBuild(const PairPlan& plan);
    // The same page against its form with the editors its bindings create, built
    // plainly: what binding, first fill and the page's own logic add.
    PairResult pageBuildOverEditors(const PairPlan& plan);
    // The editors the page's bindings create, as the page for axis 0 has them.
    PlainEditors boundEditors();
    // A run-current valueChanged through to the page's labels, its export (or message)
    // and its bound editor, against formatting and setting two label texts and setting
    // the same value on a plain spin box of the editor's range; and, in *labelsOnly,
    // against the two label texts alone. False, with the reason, for a page that does
    // not follow the model's run current.
    bool valueUpdate(const PairPlan& plan, PairResult* result, PairResult* labelsOnly, QString* reason);
    // The page's own run-current slot alone (labels and export, no bound editor),
    // against the same floor. False for a page without that slot.
    bool slotUpdate(const PairPlan& plan, PairResult* result);
    // showPlugin's reads and what the page does with them, against the same requests
    // sent bare through the same command channel. *reads is their number.
    PairResult valueLoad(const PairPlan& plan, int* reads);
    // The same over a serial line: the host's serial transport on the pseudo-terminal
    // of a module-sim program. False, with the reason, when the line cannot be had.
    bool serialLoad(const PairPlan& plan, PairResult* result, int* reads, QString* reason);

private:
    // What one update costs at the least: the page's two run-current label texts set
    // and, given an editor, the new value set on it.
    PairBench::Body updateFloor(QWidget* form, QSpinBox* editor) const;
    // A plain spin box in the form, in the place and with the range and suffix of the
    // page's spin box bound to the parameter; null when the page binds none to it.
    static QSpinBox* plainEditorLike(ToolsInterface* page, const Model::KAVIParameter* parameter, QWidget* form);
    PairResult valueLoad(const QString& id, KAVIModuleInterface* module, CommandHandler* handler,
                         const PairPlan& plan, int* reads);
    std::unique_ptr<ToolsInterface> clonePage(KAVIModuleInterface* module);
    // One measured clone of the page for axis 0, as the host makes it.
    PairBench::Body cloneBody();

    FamilyModule m_module;
    PageFixture m_fixture;
    QString m_pageClass;
};
