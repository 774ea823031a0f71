#pragma once

#include "HostApiExport.h"

#include <QByteArray>

class Command;

// The wire form of one request or reply: nine bytes, the value most significant byte
// first, the last byte the sum of the first eight modulo 256.
//   request: module address, command, type, motor bank, value[4], checksum
//   reply:   reply address, module address, status, command, value[4], checksum
// Pure and stateless, so the host, the simulated module and the fuzzers share it.
class HOSTAPI_EXPORT FrameCodec
{
public:
    static constexpr int FrameSize = 9;
    // A request names its axis parameter in one byte, the frame's third.
    static constexpr int MaxType = 0xff;

    enum Result {
        Ok,
        WrongSize,   // not exactly one frame
        BadChecksum,
        Unencodable, // a field does not fit its byte
    };

    static unsigned char checksum(const QByteArray& bytes, int length = FrameSize - 1);

    // An empty array when the request's type does not fit the single type byte.
    static QByteArray encodeRequest(const Command& request, Result* result = nullptr);
    static QByteArray encodeReply(const Command& reply, Result* result = nullptr);

    // Fill only the fields the frame carries; *command is left untouched unless Ok.
    static Result decodeRequest(const QByteArray& frame, Command* request);
    static Result decodeReply(const QByteArray& frame, Command* reply);
};
