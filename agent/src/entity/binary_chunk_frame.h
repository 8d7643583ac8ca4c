#pragma once

#include "base/error.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace agent {

// One decoded binary chunk frame.
struct BinaryChunkEvent
{
    QString requestId;
    QByteArray data;
    bool isLast = false;

    QString toString() const;
};

class FrameError : public base::Error
{
public:
    using base::Error::Error;
};

// Frame: 0x01 0x02, u32 N, target id, u32 M, request id, flag byte, payload (big-endian lengths).
QByteArray buildBinaryFrame(bool isLast, const QByteArray &payload, const QString &requestId,
                            const QString &targetDeviceId);

// The client's reader: nullopt for a frame that is too short or lacks the
// markers (ignored silently); throws FrameError for lengths past the end or bad UTF-8.
std::optional<BinaryChunkEvent> decodeBinaryFrame(const QByteArray &frame);

// The host's reader: only the target id; nullopt when the frame is ignored.
std::optional<QString> decodeFrameTarget(const QByteArray &frame);

} // namespace agent
