/*
 * Checks FrameCodec against fixed nine-byte frames. Each table row pairs a Command with its exact
 * bytes: encoding must produce those bytes, and decoding them must give back the same fields. A
 * request frame carries address, command, type, motor bank, a four-byte value with the most
 * significant byte first, and a checksum. A reply frame carries reply address, address, status,
 * command, value and checksum. Further tests feed damaged or wrongly sized frames to both decoders
 * and expect the target Command unchanged, and check that fields too wide for their byte are
 * refused rather than cut.
 */
#include "Command.h"
#include "FrameCodec.h"

#include <QtTest>

// The nine-byte frames on the wire, byte for byte.
class tst_FrameCodec : public QObject
{
    Q_OBJECT

private:
    // Builds a request Command, setting the fields a request frame carries in the order they
    // appear in the frame.
    static Command request(unsigned char address, unsigned char command, unsigned short type, unsigned char motor,
                           int value)
    {
        Command c;
        c.setAddress(address);
        c.setCommand(command);
        c.setType(type);
        c.setMotorBank(motor);
        c.setValue(value);
        return c;
    }
    // Builds a reply Command with the five fields a reply frame carries, set in frame order.
    static Command reply(unsigned char replyAddress, unsigned char address, int status, unsigned char command,
                         int value)
    {
        Command c;
        c.setReplyAddress(replyAddress);
        c.setAddress(address);
        c.setStatus(status);
        c.setCommand(command);
        c.setValue(value);
        return c;
    }

private slots:
    // Fixes the default locale before every test function, so no result depends on the machine's
    // locale.
    void init() { QLocale::setDefault(QLocale::c()); }

    void encodeRequest_data()
    {
        QTest::addColumn<Command>("request");
        QTest::addColumn<QByteArray>("frame");
        // The last byte is the low eight bits of the sum of the first eight bytes: here 1 + 6 + 6
        // = 13, which is 0x0d.
        QTest::newRow("readRunCurrent") << request(1, 6, 6, 0, 0) << QByteArray::fromHex("01060600000000000d");
        QTest::newRow("valueMostSignificantFirst")
            << request(3, 5, 214, 2, 0x12345678) << QByteArray::fromHex("0305d60212345678f4");
        QTest::newRow("negativeValue") << request(1, 5, 6, 1, -1) << QByteArray::fromHex("01050601ffffffff09");
        // Four times 0xff is 0x3fc, and only the low byte 0xfc is kept.
        QTest::newRow("checksumWraps")
            << request(255, 255, 255, 255, 0) << QByteArray::fromHex("ffffffff00000000fc");
        QTest::newRow("versionRequest") << request(1, 136, 1, 0, 0) << QByteArray::fromHex("01880100000000008a");
    }

    void encodeRequest()
    {
        QFETCH(Command, request);
        QFETCH(QByteArray, frame);
        // Preset to a failure, so the check below proves that encodeRequest writes Ok.
        FrameCodec::Result result = FrameCodec::WrongSize;
        QCOMPARE(FrameCodec::encodeRequest(request, &result).toHex(), frame.toHex());
        QCOMPARE(result, FrameCodec::Ok);

        Command decoded;
        // Preset to a status that no frame sets, to show that decodeRequest leaves the status
        // alone.
        decoded.setStatus(77);
        QCOMPARE(FrameCodec::decodeRequest(frame, &decoded), FrameCodec::Ok);
        QCOMPARE(decoded.address(), request.address());
        QCOMPARE(decoded.command(), request.command());
        QCOMPARE(decoded.type(), request.type());
        QCOMPARE(decoded.motorBank(), request.motorBank());
        QCOMPARE(decoded.value(), request.value());
        QCOMPARE(decoded.status(), 77); // a request carries no status
    }

    void encodeReply_data()
    {
        QTest::addColumn<Command>("reply");
        QTest::addColumn<QByteArray>("frame");
        // 0x64 is status 100 and 0x12c is the value 300. The checksum is 2 + 1 + 100 + 6 + 1 + 44
        // = 154, which is 0x9a.
        QTest::newRow("readAnswer") << reply(2, 1, 100, 6, 300) << QByteArray::fromHex("02016406" "0000012c" "9a");
        QTest::newRow("errorStatus") << reply(2, 1, 3, 6, 0) << QByteArray::fromHex("0201030600000000" "0c");
        QTest::newRow("versionAnswer")
            << reply(2, 1, 100, 136, 0x04d2010a) << QByteArray::fromHex("02016488" "04d2010a" "d0");
        // -2 goes out in two's complement as fffffffe, and those bytes count in the checksum like
        // any others.
        QTest::newRow("negativeValue") << reply(2, 1, 100, 6, -2) << QByteArray::fromHex("02016406fffffffe" "68");
    }

    void encodeReply()
    {
        QFETCH(Command, reply);
        QFETCH(QByteArray, frame);
        QCOMPARE(FrameCodec::encodeReply(reply).toHex(), frame.toHex());

        Command decoded;
        QCOMPARE(FrameCodec::decodeReply(frame, &decoded), FrameCodec::Ok);
        QCOMPARE(decoded.replyAddress(), reply.replyAddress());
        QCOMPARE(decoded.address(), reply.address());
        QCOMPARE(decoded.status(), reply.status());
        QCOMPARE(decoded.command(), reply.command());
        QCOMPARE(decoded.value(), reply.value());
    }

    void brokenFramesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<int>("result");
        // The readAnswer frame from encodeReply_data, used as the base for every damaged variant.
        const QByteArray good = QByteArray::fromHex("020164060000012c9a");
        QTest::newRow("empty") << QByteArray() << int(FrameCodec::WrongSize);
        QTest::newRow("oneShort") << good.left(8) << int(FrameCodec::WrongSize);
        QTest::newRow("oneLong") << good + char(0) << int(FrameCodec::WrongSize);
        QTest::newRow("twoFrames") << good + good << int(FrameCodec::WrongSize);
        // Flipping the lowest bit of one byte moves the byte sum by exactly one, so the checksum
        // no longer matches. This holds for every byte, including the checksum byte itself.
        for (int i = 0; i < FrameCodec::FrameSize; ++i) {
            QByteArray flipped = good;
            flipped[i] = static_cast<char>(flipped.at(i) ^ 0x01);
            QTest::newRow(qPrintable(QStringLiteral("bitFlippedInByte%1").arg(i)))
                << flipped << int(FrameCodec::BadChecksum);
        }
        // Eight zero bytes sum to 0, so the checksum 01 is wrong.
        QTest::newRow("allZeroButChecksum") << QByteArray::fromHex("000000000000000001") << int(FrameCodec::BadChecksum);
    }

    void brokenFramesAreRefused()
    {
        QFETCH(QByteArray, frame);
        QFETCH(int, result);
        // Distinct non-zero fields, so any partial write by a decoder that refuses the frame would
        // show up.
        Command untouched = reply(9, 9, 42, 9, 12345);
        Command decoded = untouched;
        QCOMPARE(int(FrameCodec::decodeReply(frame, &decoded)), result);
        QCOMPARE(decoded, untouched);
        // The reply address is compared on its own as well as through the whole-Command
        // comparison.
        QCOMPARE(decoded.replyAddress(), untouched.replyAddress());
        // The request decoder must refuse the same frames with the same result and also leave the
        // target untouched.
        QCOMPARE(int(FrameCodec::decodeRequest(frame, &decoded)), result);
        QCOMPARE(decoded, untouched);
    }

    void fieldsThatDoNotFitAreNotSent()
    {
        // Preset to Ok, so only the codec can have set Unencodable.
        FrameCodec::Result result = FrameCodec::Ok;
        // 256 would go out as parameter 0.
        QVERIFY(FrameCodec::encodeRequest(request(1, 6, 256, 0, 0), &result).isEmpty());
        QCOMPARE(result, FrameCodec::Unencodable);
        // Reset between the two calls, so the second check stands on its own.
        result = FrameCodec::Ok;
        QVERIFY(FrameCodec::encodeReply(reply(2, 1, Command::StatusTimeout, 6, 0), &result).isEmpty());
        QCOMPARE(result, FrameCodec::Unencodable);
    }
};

// Runs without a GUI application, since the codec needs no widgets.
QTEST_GUILESS_MAIN(tst_FrameCodec)
#include "tst_framecodec.moc"
