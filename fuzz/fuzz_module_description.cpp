// A description file is outside input: loading must refuse it with a message or give
// a description whose every lookup is safe.

#include "ModuleDescription.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QString error;
    const ModuleDescription d = ModuleDescription::fromJson(
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size)), QStringLiteral("fuzz"), &error);
    if (!d.isValid()) {
        if (error.isEmpty())
            std::abort();
        return 0;
    }
    if (!error.isEmpty())
        std::abort();
    for (int motor = 0; motor < d.axisCount(); ++motor)
        (void)d.axisName(motor);
    for (const Parameter& p : d.parameters()) {
        if (d.parameterByNumber(p.number) == nullptr && p.number >= 0)
            std::abort();
        (void)d.parameterByName(p.name);
        (void)d.parameterByRole(p.role);
    }
    return 0;
}
