#pragma once

#include "HostApiExport.h"

#include <QString>

class Command;

// Carries one request to a module and brings back its answer. Implementations must
// return within a bounded time and leave the reply's status non-100 on any failure.
class HOSTAPI_EXPORT CommandTransport
{
public:
    virtual ~CommandTransport();

    // Sends the request and fills the reply. Returns true only for an answer that
    // belongs to this request; the reply's status then says what the module made of it.
    virtual bool transact(const Command& request, Command& reply) = 0;

    virtual bool isConnected() const { return true; }
    virtual QString description() const = 0;
};
