#pragma once

#include "HostApiExport.h"
#include "ModuleDescription.h"
#include "Parameter.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <vector>
#include <memory>

class Command;
class CommandHandler;

namespace Model {
class AxisController;
}

// The host's model of one connected module: its description, one controller per axis,
// and the command channel the parameters talk through.
class HOSTAPI_EXPORT KAVIModuleInterface : public QObject
{
    Q_OBJECT
public:
    KAVIModuleInterface(const ModuleDescription& description, CommandHandler* handler, unsigned char address,
                        QObject* parent = nullptr);
    ~KAVIModuleInterface() override;

    // The operations a plugin calls are declared as the module model's contract writes
    // them and defined out of line, so that a plugin never reads this class's layout.

    // The controller of an axis. An axis the module does not have gets a controller
    // on which nothing exists, so a caller never holds a dangling or null pointer.
    Model::AxisController* controller(unsigned char motor);
    QString nameInFirmware();
    Parameter getParameterByNumber(QString axisName, int number);
    Parameter getParameter(QString axisName, QString name);
    // Every description of an axis, in the order of the module's description file.
    QList<Parameter> parameterDescriptions(const QString& axisName) const;

    const ModuleDescription& description() const;
    QString name() const;
    int variant() const;
    int axisCount() const;
    QString axisName(unsigned char motor) const;
    unsigned char address() const;
    CommandHandler* commandHandler() const;

    // Reads every existing parameter of every axis once and waits for each answer.
    // Returns the number of reads that failed.
    int readAllParameters();
    // Queues a read of every existing parameter of every axis behind everything else.
    void requestAllParameters();
    // A new connection: nothing read on the old one counts as known any more.
    void forgetAllValues();
    // Whether a synchronous read (a page's own) asked for this parameter of this axis.
    bool wasReadDirectly(unsigned char motor, int number) const;

private:
    bool hasAxis(const QString& axisName) const;
    // Every answer about a parameter of this module, whoever asked, updates the model:
    // a success makes the value known, a failure unknown.
    void noteExchange(const Command& request, const Command& reply, bool waited);

    ModuleDescription m_description;
    CommandHandler* m_handler;
    unsigned char m_address;
    std::vector<std::unique_ptr<Model::AxisController>> m_controllers;
    std::unique_ptr<Model::AxisController> m_absentAxis;
    QSet<QPair<int, int>> m_readDirectly;
};
