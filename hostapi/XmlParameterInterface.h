#pragma once

#include "HostApiExport.h"

#include <QString>

// The part of a parameter that a trace needs: something that can be read again.
class HOSTAPI_EXPORT XmlParameterInterface
{
public:
    virtual ~XmlParameterInterface();

    virtual QString parameterRole() const = 0;
    // Reads the value from the module again; a new value arrives as valueChanged.
    virtual bool refresh() = 0;
};
