/*
 * Builds binary chunk frames and reads them back. A frame has 11 fixed bytes (two markers, two
 * 4-byte lengths, one flag) around two UTF-8 ids and a payload that runs to the end without a
 * length of its own. decodeBinaryFrame walks the whole frame, each offset resting on the length
 * before it, while decodeFrameTarget stops after the first id. Both check that a length or id lies
 * inside the frame before they read it.
 */
#include "agent/src/entity/binary_chunk_frame.h"

#include <QStringDecoder>
#include <QtEndian>

namespace agent {

namespace {

// Does no bounds check: the caller must know that four bytes lie at that offset.
quint32 readU32(const QByteArray &bytes, qsizetype at)
{
    return qFromBigEndian<quint32>(reinterpret_cast<const uchar *>(bytes.constData()) + at);
}

void appendU32(QByteArray &out, quint32 value)
{
    uchar buf[4];
    qToBigEndian(value, buf);
    out.append(reinterpret_cast<const char *>(buf), 4);
}

std::optional<QString> strictUtf8(QByteArrayView bytes)
{
    // Stateless makes a character cut off at the end an error; otherwise the decoder would hold
    // its bytes back for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    // The conversion runs when its result becomes a QString, so the error can be asked for only
    // after that.
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Reads two bytes unchecked, so both callers test the size first and rely on || to stop there.
bool hasMarkers(const QByteArray &frame)
{
    return uchar(frame[0]) == 0x01 && uchar(frame[1]) == 0x02;
}

} // namespace

QString BinaryChunkEvent::toString() const
{
    return QStringLiteral("BinaryChunkEvent(requestId: ") + requestId + QStringLiteral(", dataLen: ")
        + QString::number(data.size()) + QStringLiteral(", isLast: ")
        + (isLast ? QStringLiteral("true") : QStringLiteral("false")) + u')';
}

QByteArray buildBinaryFrame(bool isLast, const QByteArray &payload, const QString &requestId,
                            const QString &targetDeviceId)
{
    // The lengths written count UTF-8 bytes, not characters, so both ids are encoded before their
    // sizes are taken: a one-letter id of "é" has length 2.
    const QByteArray target = targetDeviceId.toUtf8();
    const QByteArray request = requestId.toUtf8();
    QByteArray out;
    out.reserve(11 + target.size() + request.size() + payload.size());
    out.append(char(0x01));
    out.append(char(0x02));
    appendU32(out, quint32(target.size()));
    out.append(target);
    appendU32(out, quint32(request.size()));
    out.append(request);
    out.append(char(isLast ? 1 : 0));
    out.append(payload);
    return out;
}

// Example: target "ab", request "r1" and 3 payload bytes make 18 bytes. N is 2, so M is read at 8,
// the request id starts at 12, the flag is at 14 and the payload fills 15 to 17.
std::optional<BinaryChunkEvent> decodeBinaryFrame(const QByteArray &frame)
{
    if (frame.size() < 11 || !hasMarkers(frame))
        return std::nullopt;
    // 64-bit arithmetic: a length of 0xFFFFFFFF must point past the end, never wrap.
    const qint64 size = frame.size();
    const qint64 n = readU32(frame, 2);
    const qint64 mAt = 6 + n;
    if (mAt + 4 > size)
        throw FrameError("target id runs past the frame");
    const qint64 m = readU32(frame, mAt);
    const qint64 reqAt = mAt + 4;
    if (reqAt + m > size)
        throw FrameError("request id runs past the frame");
    // The target id is checked although the event does not carry it, so a frame with a malformed
    // one is refused as a whole.
    if (!strictUtf8(QByteArrayView(frame.constData() + 6, n)))
        throw FrameError("target id is not UTF-8");
    auto requestId = strictUtf8(QByteArrayView(frame.constData() + reqAt, m));
    if (!requestId)
        throw FrameError("request id is not UTF-8");
    const qint64 flagAt = reqAt + m;
    // The payload may be empty but the flag byte may not be missing. This check also lets the
    // slice below start at the very end, where it gives empty data.
    if (flagAt >= size)
        throw FrameError("frame ends before its flag byte");
    BinaryChunkEvent event;
    event.requestId = *requestId;
    // Only the lowest bit counts, so a flag of 3 also marks the last chunk.
    event.isLast = (uchar(frame[flagAt]) & 1) != 0;
    event.data = frame.sliced(flagAt + 1);
    return event;
}

std::optional<QString> decodeFrameTarget(const QByteArray &frame)
{
    if (frame.size() < 6 || !hasMarkers(frame))
        return std::nullopt;
    const qint64 n = readU32(frame, 2);
    // A length past the end gives nullopt here, where decodeBinaryFrame throws for the same frame;
    // only bad UTF-8 throws in both.
    if (6 + n > frame.size())
        return std::nullopt;
    auto target = strictUtf8(QByteArrayView(frame.constData() + 6, n));
    if (!target)
        throw FrameError("target id is not UTF-8");
    return target;
}

} // namespace agent
