#pragma once

#include "HostApiExport.h"
#include "ToolsInterface.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace Model {
class KAVIParameter;
}

// Shows one module parameter and writes the user's edits to the module. Values that
// arrive from the module update the editor without being written back. While unbound,
// or bound to a parameter the module lacks, it shows nothing; while the module's value
// is unknown the editor is empty and disabled, and its tool tip says why. A value outside
// the description's range is shown as the module sent it and flagged, never clamped.
class HOSTAPI_EXPORT XmlParameterWidget : public QWidget
{
    Q_OBJECT
public:
    explicit XmlParameterWidget(QWidget* parent = nullptr);
    ~XmlParameterWidget() override;

    void bind(Model::KAVIParameter* parameter, DisplayType type);
    Model::KAVIParameter* parameter() const;
    bool isBound() const;
    DisplayType displayType() const;
    QWidget* editor() const;

    // The value the editor shows; *shown is false while nothing is shown.
    qint64 shownValue(bool* shown = nullptr) const;
    // Shows the parameter's value if it is known, and nothing otherwise.
    void showLastKnownValue();
    // Whether the value shown (or, for a list, not found among its entries) lies outside
    // what the description allows.
    bool showsValueOutOfRange() const;

signals:
    // The user's edit did not take; the editor shows the module's value again once it
    // is read back, and nothing until then.
    void writeFailed(const QString& reason);
    // The module sent a value outside the description's range; the text says which.
    void valueOutOfRange(const QString& text);

private:
    void takeFocusInPlace();
    void showValue(qint64 value);
    void showUnknown();
    void writeValue(qint64 value);
    void writeEdit(int value);
    void flagOutOfRange(qint64 value);
    void updateToolTip();

    QPointer<Model::KAVIParameter> m_parameter;
    DisplayType m_type = DisplayDefault;
    QWidget* m_editor = nullptr;
    QSpinBox* m_spinBox = nullptr;
    QCheckBox* m_checkBox = nullptr;
    QComboBox* m_comboBox = nullptr;
    QString m_toolTip;
    bool m_writable = false;
    bool m_showingUnknown = false;
    bool m_valueShown = false;
    bool m_outOfRange = false;
    qint64 m_outOfRangeValue = 0;
    QString m_outOfRangeText;
};
