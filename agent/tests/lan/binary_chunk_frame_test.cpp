#include "agent/src/entity/binary_chunk_frame.h"

#include <gtest/gtest.h>

using namespace agent;

TEST(BinaryChunkFrameTest, RoundTrip)
{
    const QByteArray payload("hello\0world", 11);
    QByteArray frame = buildBinaryFrame(true, payload, QStringLiteral("请求-1"), QStringLiteral("dev-b"));
    auto event = decodeBinaryFrame(frame);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->requestId, QStringLiteral("请求-1"));
    EXPECT_EQ(event->data, payload);
    EXPECT_TRUE(event->isLast);
    EXPECT_EQ(decodeFrameTarget(frame), QStringLiteral("dev-b"));
    EXPECT_EQ(event->toString(), QStringLiteral("BinaryChunkEvent(requestId: 请求-1, dataLen: 11, isLast: true)"));
}

TEST(BinaryChunkFrameTest, MinimalAndShortFrames)
{
    QByteArray eleven("\x01\x02\0\0\0\0\0\0\0\0\x01", 11);
    auto event = decodeBinaryFrame(eleven);
    ASSERT_TRUE(event);
    EXPECT_TRUE(event->requestId.isEmpty());
    EXPECT_TRUE(event->data.isEmpty());
    EXPECT_TRUE(event->isLast);
    EXPECT_FALSE(decodeBinaryFrame(eleven.left(10)));
    QByteArray noMarkers = eleven;
    noMarkers[1] = 0x03;
    EXPECT_FALSE(decodeBinaryFrame(noMarkers));
    EXPECT_FALSE(decodeFrameTarget(QByteArray("\x01\x02\0\0\0", 5)));
    EXPECT_FALSE(decodeFrameTarget(QByteArray("\x01\x02\0\0\0\x05" "ab", 8)));
}

TEST(BinaryChunkFrameTest, FlagUsesTheLowestBit)
{
    for (auto [flag, last] : {std::pair{3, true}, {2, false}, {0, false}, {1, true}}) {
        QByteArray frame("\x01\x02\0\0\0\0\0\0\0\0", 10);
        frame.append(char(flag));
        EXPECT_EQ(decodeBinaryFrame(frame)->isLast, last) << flag;
    }
}

TEST(BinaryChunkFrameTest, LengthsAreUnsignedAndBounded)
{
    QByteArray huge("\x01\x02\xff\xff\xff\xff\0\0\0\0\0\0", 12);
    EXPECT_THROW(decodeBinaryFrame(huge), FrameError);
    EXPECT_FALSE(decodeFrameTarget(huge));
    QByteArray pastRequest("\x01\x02\0\0\0\0\0\0\0\x09\0", 11);
    EXPECT_THROW(decodeBinaryFrame(pastRequest), FrameError);
    QByteArray noFlag = buildBinaryFrame(false, {}, QStringLiteral("abc"), {});
    noFlag.chop(1);
    noFlag.append("\0\0", 0);
    EXPECT_THROW(decodeBinaryFrame(noFlag + QByteArray()), FrameError);
    QByteArray badUtf8("\x01\x02\0\0\0\x01\xff\0\0\0\0\0", 12);
    EXPECT_THROW(decodeBinaryFrame(badUtf8), FrameError);
    EXPECT_THROW(decodeFrameTarget(badUtf8), FrameError);
}
