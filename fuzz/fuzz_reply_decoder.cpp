// Whatever bytes come off the line, decoding either refuses them or gives a frame
// that encodes back to exactly the same bytes.

#include "Command.h"
#include "FrameCodec.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    Command reply;
    if (FrameCodec::decodeReply(bytes, &reply) == FrameCodec::Ok) {
        if (FrameCodec::encodeReply(reply) != bytes)
            std::abort();
    }
    Command request;
    if (FrameCodec::decodeRequest(bytes, &request) == FrameCodec::Ok) {
        if (FrameCodec::encodeRequest(request) != bytes)
            std::abort();
    }
    return 0;
}
