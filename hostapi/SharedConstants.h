#pragma once

// The application's shared vocabulary. The constants have internal linkage on purpose:
// every translation unit that includes this header holds its own copy, so nothing may
// depend on two copies sharing an address (firmware names are compared by value).

#include "HostApiExport.h"

#include <QByteArray>
#include <QChar>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>

// Names one value that a plugin publishes through PluginInterface::exportValue.
struct export_type_t
{
    QString name;
    int type;
};

namespace ExportTypes {
const export_type_t IRun{QStringLiteral("IRun"), QVariant::Double};
const export_type_t IHold{QStringLiteral("IHold"), QVariant::Double};
} // namespace ExportTypes

namespace PluginDevInfo {
const QString UpToDate = QStringLiteral("UpToDate");
} // namespace PluginDevInfo

namespace DynamicProperty {
const QByteArray IgnoreAutoIconSize = QByteArrayLiteral("dpIgnIcon");
const QByteArray IgnoreAutoIconColor = QByteArrayLiteral("dpIgnCol");
} // namespace DynamicProperty

namespace SpecialChar {
const QChar separatorA = QChar(0x0313);
} // namespace SpecialChar

namespace FirmwareNames {
const QString Wren = QStringLiteral("Wren");
const QString Lark = QStringLiteral("Lark");
const QString Finch = QStringLiteral("Finch");
const QString Heron = QStringLiteral("Heron");
const QString Crane = QStringLiteral("Crane");
const QString Egret = QStringLiteral("Egret");
const QString Robin = QStringLiteral("Robin");
const QString Thrush = QStringLiteral("Thrush");
const QString Plover = QStringLiteral("Plover");
const QString Tern = QStringLiteral("Tern");
} // namespace FirmwareNames

// The three registered enumerations. Their meta-objects carry no export mark (and plain
// Q_NAMESPACE keeps to Qt 5.12): each library that uses them compiles a copy of its own,
// the host library's visible, a plugin's hidden, so a plugin never needs the host to
// export them and never stands in for the host's copy.

// Tool kinds. Only the kind this plugin registers as is named here.
namespace ToolsType {
Q_NAMESPACE
enum Types {
    GenericStepperSettings = 68,
};
Q_ENUM_NS(Types)
} // namespace ToolsType

// Module variants that tool plugins serve.
namespace PluginVariant {
Q_NAMESPACE
enum e {
    StepperHazelSettings = 63,
    StepperAlderSettings = 64,
    StepperBirchSettings = 65,
    StepperCedarSettings = 66,
    StepperLarchSettings = 67,
    StepperMapleSettings = 68,
    UNKNOWN = 255,
};
Q_ENUM_NS(e)
} // namespace PluginVariant

// Module types; a module description names its type by number.
namespace ModuleType {
Q_NAMESPACE
enum Types {
};
Q_ENUM_NS(Types)
} // namespace ModuleType

namespace HostPaths {
const QString toolIcon = QStringLiteral(":/Icons/control");
const QString jumperOffIcon = QStringLiteral(":/SVG Icons/TwoJumperOff");
const QString jumperOnIcon = QStringLiteral(":/SVG Icons/TwoJumperOn");
} // namespace HostPaths
