#include "XmlParameterWidget.h"

#include "KAVIParameter.h"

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
    const QString tip = tr("AP %1 (%2..%3)").arg(d.number).arg(d.minimum).arg(d.maximum);
    const bool writable = d.isWritable();
    switch (type) {
    case DisplayFlags: {
        m_checkBox = new QCheckBox(this);
        m_checkBox->setText(d.label.isEmpty() ? d.name : d.label);
        connect(m_checkBox, &QCheckBox::clicked, this, [this](bool checked) { writeValue(checked ? 1 : 0); });
        m_editor = m_checkBox;
        break;
    }
    case DisplayList: {
        m_comboBox = new QComboBox(this);
        if (d.choices.isEmpty()) {
            for (int v = d.minimum; v <= d.maximum && v - d.minimum < 1024; ++v)
                m_comboBox->addItem(QString::number(v), v);
        } else {
            for (const ParameterChoice& c : d.choices)
                m_comboBox->addItem(c.text, c.value);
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
        if (!d.unit.isEmpty())
            m_spinBox->setSuffix(QLatin1Char(' ') + d.unit);
        connect(m_spinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
                [this](int value) { writeValue(value); });
        m_editor = m_spinBox;
        break;
    }
    }
    m_editor->setToolTip(tip);
    m_editor->setEnabled(writable);
    m_editor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout()->addWidget(m_editor);
    setFocusProxy(m_editor);
    connect(parameter, &Model::AbstractParameter::valueChanged, this, &XmlParameterWidget::showValue);
}

qint64 XmlParameterWidget::shownValue(bool* shown) const
{
    if (shown)
        *shown = false;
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
    if (m_editor && m_parameter)
        showValue(m_parameter->lastKnownValue());
}

void XmlParameterWidget::showValue(qint64 value)
{
    // A value from the module is shown, never written back.
    if (m_spinBox) {
        // A spin box lays its text out again even for the value it already shows, and
        // every read of the module brings the value again, changed or not.
        if (m_spinBox->value() == value)
            return;
        const QSignalBlocker blocker(m_spinBox);
        m_spinBox->setValue(static_cast<int>(value));
    } else if (m_checkBox) {
        const QSignalBlocker blocker(m_checkBox);
        m_checkBox->setChecked(value != 0);
    } else if (m_comboBox) {
        const QSignalBlocker blocker(m_comboBox);
        m_comboBox->setCurrentIndex(m_comboBox->findData(value));
    }
}

void XmlParameterWidget::writeValue(qint64 value)
{
    if (!m_parameter)
        return;
    if (m_parameter->setValue(value))
        return;
    const QString reason = m_parameter->lastError();
    // The screen must not claim a value the module refused: show what it holds.
    bool ok = false;
    m_parameter->value(&ok);
    if (!ok)
        showLastKnownValue();
    emit writeFailed(reason);
}
