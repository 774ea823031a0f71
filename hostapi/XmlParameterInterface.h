#pragma once

#include "HostApiExport.h"

#include <QString>

// The part of a parameter that a trace needs: something that can be read again.
class HOSTAPI_EXPORT XmlParameterInterface
{
public:
    virtual ~XmlParameterInterface();

    virtual QString parameterRole() const = 0;
    // Asks the module for the value again; a new value arrives as valueChanged. False
    // when it cannot be asked for at all.
    virtual bool refresh() = 0;
    // A read asked for earlier has not been answered yet.
    virtual bool isRefreshing() const { return false; }
};
