#pragma once

#include "HostApiExport.h"

#include <QObject>

namespace Model {

// The signal every model parameter shares.
class HOSTAPI_EXPORT AbstractParameter : public QObject
{
    Q_OBJECT
public:
    explicit AbstractParameter(QObject* parent = nullptr);
    ~AbstractParameter() override;

signals:
    // Emitted whenever a value of the parameter becomes known, changed or not.
    void valueChanged(qint64 value);
};

} // namespace Model
