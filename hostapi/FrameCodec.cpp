/*
 * Converts one request or reply to and from its nine-byte frame. The encoders fill the fields in
 * wire order, write the value big-endian through putValue and let seal stamp the checksum into the
 * last byte. The decoders first pass the frame through check, which refuses a wrong size before a
 * wrong sum, then read the fields back the same way.
 */
#include "FrameCodec.h"

#include "Command.h"

namespace {

void putValue(QByteArray& frame, int value)
{
    // The value goes through an unsigned copy so its two's-complement bits are split as they
    // stand: -2 becomes ff ff ff fe in bytes four to seven.
    const quint32 v = static_cast<quint32>(value);
    frame[4] = static_cast<char>((v >> 24) & 0xff);
    frame[5] = static_cast<char>((v >> 16) & 0xff);
    frame[6] = static_cast<char>((v >> 8) & 0xff);
    frame[7] = static_cast<char>(v & 0xff);
}

int takeValue(const QByteArray& frame)
{
    const auto byte = [&frame](int i) { return static_cast<quint32>(static_cast<unsigned char>(frame.at(i))); };
    // Each byte is widened from unsigned char so that a byte of 0x80 or more is not sign-extended
    // before the shift; ff ff ff fe gives back -2.
    return static_cast<int>((byte(4) << 24) | (byte(5) << 16) | (byte(6) << 8) | byte(7));
}

unsigned char byteAt(const QByteArray& frame, int i)
{
    return static_cast<unsigned char>(frame.at(i));
}

FrameCodec::Result check(const QByteArray& frame)
{
    // The size is checked first, so the checksum below always sees all eight summed bytes.
    if (frame.size() != FrameCodec::FrameSize)
        return FrameCodec::WrongSize;
    if (FrameCodec::checksum(frame) != byteAt(frame, FrameCodec::FrameSize - 1))
        return FrameCodec::BadChecksum;
    return FrameCodec::Ok;
}

QByteArray seal(QByteArray frame, FrameCodec::Result* result)
{
    frame[FrameCodec::FrameSize - 1] = static_cast<char>(FrameCodec::checksum(frame));
    if (result)
        *result = FrameCodec::Ok;
    return frame;
}

} // namespace

unsigned char FrameCodec::checksum(const QByteArray& bytes, int length)
{
    unsigned int sum = 0;
    // Stops at whichever ends first, length or the array, so a short array sums only what it
    // holds. For example, bytes 1, 6, 4, 0, 0, 0, 3 and 232 sum to 246, which is then the checksum
    // byte.
    for (int i = 0; i < length && i < bytes.size(); ++i)
        sum += static_cast<unsigned char>(bytes.at(i));
    return static_cast<unsigned char>(sum & 0xff);
}

QByteArray FrameCodec::encodeRequest(const Command& request, Result* result)
{
    // Cutting a parameter number to its low byte would address another parameter.
    if (request.type() > MaxType) {
        if (result)
            *result = Unencodable;
        return QByteArray();
    }
    QByteArray frame(FrameSize, '\0');
    frame[0] = static_cast<char>(request.address());
    frame[1] = static_cast<char>(request.command());
    frame[2] = static_cast<char>(request.type());
    frame[3] = static_cast<char>(request.motorBank());
    putValue(frame, request.value());
    return seal(frame, result);
}

QByteArray FrameCodec::encodeReply(const Command& reply, Result* result)
{
    // Host-made statuses never travel; a module's status is one byte.
    if (reply.status() < 0 || reply.status() > 0xff) {
        if (result)
            *result = Unencodable;
        return QByteArray();
    }
    QByteArray frame(FrameSize, '\0');
    frame[0] = static_cast<char>(reply.replyAddress());
    frame[1] = static_cast<char>(reply.address());
    frame[2] = static_cast<char>(reply.status());
    frame[3] = static_cast<char>(reply.command());
    putValue(frame, reply.value());
    return seal(frame, result);
}

FrameCodec::Result FrameCodec::decodeRequest(const QByteArray& frame, Command* request)
{
    const Result r = check(frame);
    // With a null request the call only validates the frame.
    if (r != Ok || !request)
        return r;
    request->setAddress(byteAt(frame, 0));
    request->setCommand(byteAt(frame, 1));
    request->setType(byteAt(frame, 2));
    request->setMotorBank(byteAt(frame, 3));
    request->setValue(takeValue(frame));
    return Ok;
}

FrameCodec::Result FrameCodec::decodeReply(const QByteArray& frame, Command* reply)
{
    const Result r = check(frame);
    if (r != Ok || !reply)
        return r;
    reply->setReplyAddress(byteAt(frame, 0));
    reply->setAddress(byteAt(frame, 1));
    reply->setStatus(byteAt(frame, 2));
    reply->setCommand(byteAt(frame, 3));
    reply->setValue(takeValue(frame));
    return Ok;
}
