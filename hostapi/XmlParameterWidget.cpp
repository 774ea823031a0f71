#include "XmlParameterWidget.h"

#include "KAVIParameter.h"
#include "ModuleDescription.h"
#include "ParameterText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSpinBox>

XmlParameterWidget::XmlParameterWidget(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

XmlParameterWidget::~XmlParameterWidget() = default;

Model::KAVIParameter* XmlParameterWidget::parameter() const
{
    return m_parameter;
}

bool XmlParameterWidget::isBound() const
{
    return m_editor != nullptr;
}

DisplayType XmlParameterWidget::displayType() const
{
    return m_type;
}

QWidget* XmlParameterWidget::editor() const
{
    return m_editor;
}

void XmlParameterWidget::bind(Model::KAVIParameter* parameter, DisplayType type)
{
    if (m_editor || !parameter)
        return;
    m_parameter = parameter;
    m_type = type;
    if (!parameter->exists())
        return;

    const Parameter& d = parameter->description();
    QString tip = tr("AP %1 (%2..%3)").arg(d.number).arg(d.minimum).arg(d.maximum);
    if (type != DisplayFlags && type != DisplayList && ParameterText::rawSuffix(d).isEmpty()
        && !ParameterText::step(d).isEmpty())
        tip += QLatin1Char('\n') + tr("One step is %1").arg(ParameterText::step(d));
    const bool writable = d.isWritable();
    switch (type) {
    case DisplayFlags: {
        m_checkBox = new QCheckBox(this);
        m_checkBox->setText(d.label.isEmpty() ? ParameterText::name(d) : ParameterText::label(d));
        connect(m_checkBox, &QCheckBox::clicked, this, [this](bool checked) { writeValue(checked ? 1 : 0); });
        m_editor = m_checkBox;
        break;
    }
    case DisplayList: {
        m_comboBox = new QComboBox(this);
        if (d.choices.isEmpty()) {
            // Counted in 64 bits: the range may end at either end of int.
            const qint64 last = qMin<qint64>(d.maximum, qint64(d.minimum) + ModuleDescription::MaxListEntries - 1);
            for (qint64 v = d.minimum; v <= last; ++v)
                m_comboBox->addItem(QString::number(v), static_cast<int>(v));
        } else {
            for (const ParameterChoice& c : d.choices)
                m_comboBox->addItem(ParameterText::translated(c.text), c.value);
        }
        connect(m_comboBox, QOverload<int>::of(&QComboBox::activated), this,
                [this](int index) { writeValue(m_comboBox->itemData(index).toLongLong()); });
        m_editor = m_comboBox;
        break;
    }
    default: {
        m_spinBox = new QSpinBox(this);
        m_spinBox->setRange(d.minimum, d.maximum);
        m_spinBox->setKeyboardTracking(false);
        // Setting a suffix lays the editor's text out again, even an empty one.
        const QString suffix = ParameterText::rawSuffix(d);
        if (!suffix.isEmpty())
            m_spinBox->setSuffix(suffix);
        connect(m_spinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &XmlParameterWidget::writeEdit);
        m_editor = m_spinBox;
        break;
    }
    }
    m_toolTip = tip;
    m_writable = writable;
    m_editor->setToolTip(tip);
    m_editor->setEnabled(writable);
    m_editor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout()->addWidget(m_editor);
    takeFocusInPlace();
    connect(parameter, &Model::AbstractParameter::valueChanged, this, &XmlParameterWidget::showValue);
    connect(parameter, &Model::BaseXMLParameter::valueForgotten, this, &XmlParameterWidget::showUnknown);
    showLastKnownValue();
}

void XmlParameterWidget::takeFocusInPlace()
{
    // Keyboard focus follows the order in which a form made its widgets, and this widget
    // was made with the form while its editor is made only now, when it is bound: left
    // alone, the editor would come after everything the form holds. It goes right after
    // this widget instead. Qt moves a widget only behind one that takes focus, and leaves
    // it where it is when nothing between the two takes focus (yet: widgets bound later
    // will), so both this widget and the one before the editor take focus for the move.
    QWidget* before = m_editor->previousInFocusChain();
    if (before != this) {
        const Qt::FocusPolicy own = focusPolicy();
        const Qt::FocusPolicy theirs = before->focusPolicy();
        // A focus policy passes on to a focus proxy: only a widget without one is touched.
        const bool touchBefore = !before->focusProxy();
        setFocusPolicy(Qt::TabFocus);
        if (touchBefore)
            before->setFocusPolicy(Qt::TabFocus);
        QWidget::setTabOrder(this, m_editor);
        if (touchBefore)
            before->setFocusPolicy(theirs);
        setFocusPolicy(own);
    }
    setFocusProxy(m_editor);
}

qint64 XmlParameterWidget::shownValue(bool* shown) const
{
    if (shown)
        *shown = false;
    if (m_showingUnknown)
        return 0;
    if (m_spinBox) {
        if (shown)
            *shown = true;
        return m_spinBox->value();
    }
    if (m_checkBox) {
        if (shown)
            *shown = true;
        return m_checkBox->isChecked() ? 1 : 0;
    }
    if (m_comboBox && m_comboBox->currentIndex() >= 0) {
        if (shown)
            *shown = true;
        return m_comboBox->currentData().toLongLong();
    }
    return 0;
}

void XmlParameterWidget::showLastKnownValue()
{
    if (!m_editor || !m_parameter)
        return;
    if (m_parameter->isValueKnown())
        showValue(m_parameter->lastKnownValue());
    else
        showUnknown();
}

void XmlParameterWidget::showUnknown()
{
    if (!m_editor || !m_parameter || m_parameter->isValueKnown())
        return;
    m_showingUnknown = true;
    // No number at all: a value the module never gave must not pass for one it did.
    if (m_spinBox) {
        const QSignalBlocker blocker(m_spinBox);
        m_spinBox->clear();
    } else if (m_checkBox) {
        const QSignalBlocker blocker(m_checkBox);
        m_checkBox->setTristate(true);
        m_checkBox->setCheckState(Qt::PartiallyChecked);
    } else if (m_comboBox) {
        const QSignalBlocker blocker(m_comboBox);
        m_comboBox->setCurrentIndex(-1);
    }
    m_editor->setEnabled(false);
    updateToolTip();
}

bool XmlParameterWidget::showsValueOutOfRange() const
{
    return m_outOfRange;
}

void XmlParameterWidget::updateToolTip()
{
    if (m_showingUnknown)
        m_editor->setToolTip(tr("%1\nNo value: %2").arg(m_toolTip, m_parameter->unknownReason()));
    else if (m_outOfRange)
        m_editor->setToolTip(tr("%1\n%2").arg(m_toolTip, m_outOfRangeText));
    else
        m_editor->setToolTip(m_toolTip);
}

void XmlParameterWidget::flagOutOfRange(qint64 value)
{
    const Parameter& d = m_parameter->description();
    const bool inRange = value >= d.minimum && value <= d.maximum;
    // A list shows only its entries: a value without one shows as no entry at all.
    const bool outside = m_comboBox ? m_comboBox->currentIndex() < 0 : !inRange;
    // Every read brings the value again; the user hears of each new one once.
    const bool news = outside && !(m_outOfRange && m_outOfRangeValue == value);
    QString text;
    if (outside) {
        text = inRange ? tr("The module holds %1, which is none of the choices").arg(value)
                       : tr("The module holds %1, outside %2..%3").arg(value).arg(d.minimum).arg(d.maximum);
    }
    // Setting a tool tip sends the editor an event; most reads leave what it says alone.
    const bool tipChanges = outside != m_outOfRange || text != m_outOfRangeText;
    m_outOfRange = outside;
    m_outOfRangeValue = value;
    m_outOfRangeText = text;
    if (tipChanges)
        updateToolTip();
    if (news)
        emit valueOutOfRange(tr("%1: %2").arg(m_parameter->parameterRole(), m_outOfRangeText));
}

void XmlParameterWidget::showValue(qint64 value)
{
    const bool wasUnknown = m_showingUnknown;
    if (wasUnknown) {
        m_showingUnknown = false;
        m_editor->setEnabled(m_writable);
        updateToolTip();
    }
    // A value from the module is shown, never written back.
    if (m_spinBox) {
        // A spin box lays its text out again even for the value it already shows, and
        // every read of the module brings the value again, changed or not. Its first value
        // always goes in: a new spin box holds 0 without writing it out until it is shown.
        if (m_spinBox->value() == value && !wasUnknown && m_valueShown)
            return;
        m_valueShown = true;
        const Parameter& d = m_parameter->description();
        const QSignalBlocker blocker(m_spinBox);
        // A spin box clamps to its range and so would show a number the module never
        // sent: the range stretches to hold the value while it is shown. Values come
        // in the frame's 32 bits, so an int holds each.
        const int lowest = static_cast<int>(qMin<qint64>(value, d.minimum));
        const int highest = static_cast<int>(qMax<qint64>(value, d.maximum));
        // A new range makes the spin box work out its size again: only when it moves.
        if (m_spinBox->minimum() != lowest || m_spinBox->maximum() != highest)
            m_spinBox->setRange(lowest, highest);
        m_spinBox->setValue(static_cast<int>(value));
    } else if (m_checkBox) {
        const QSignalBlocker blocker(m_checkBox);
        m_checkBox->setCheckState(value != 0 ? Qt::Checked : Qt::Unchecked);
        m_checkBox->setTristate(false);
    } else if (m_comboBox) {
        const QSignalBlocker blocker(m_comboBox);
        m_comboBox->setCurrentIndex(m_comboBox->findData(value));
    }
    flagOutOfRange(value);
}

void XmlParameterWidget::writeEdit(int value)
{
    if (m_outOfRange) {
        // The user's own edit keeps to the description's range, whatever the module
        // held before: the range the module's value stretched goes back, and what the
        // edit asked for is brought into it.
        const Parameter& d = m_parameter->description();
        {
            const QSignalBlocker blocker(m_spinBox);
            m_spinBox->setRange(d.minimum, d.maximum);
            m_spinBox->setValue(value);
        }
        value = m_spinBox->value();
        m_outOfRange = false;
        m_outOfRangeText.clear();
        updateToolTip();
    }
    writeValue(value);
}

void XmlParameterWidget::writeValue(qint64 value)
{
    if (!m_parameter)
        return;
    QPointer<XmlParameterWidget> self(this);
    Model::KAVIParameter* parameter = m_parameter;
    parameter->requestWrite(value, [self, parameter](bool ok) {
        if (ok || !self)
            return;
        const QString reason = parameter->lastError();
        // The screen must not claim a value the module did not take: it shows nothing
        // until the module says what it holds.
        parameter->requestRead();
        emit self->writeFailed(reason);
    });
}
