#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>
#include <optional>

namespace tavrio {

// Where a new avatar picture comes from. The desktop reads a chosen file or
// takes one frame from a camera; tests hand in bytes of their own.
class AvatarImageSource
{
public:
    enum class Kind { gallery, camera };

    virtual ~AvatarImageSource();
    // The picture's encoded bytes, or none when the user picked nothing.
    // Throws with a message the page shows after "图片处理失败：".
    virtual QCoro::Task<std::optional<QByteArray>> pick(Kind kind, int quality) = 0;

    // Pictures beyond this are refused from their header, before decoding.
    static constexpr qint64 kMaxPixels = 50'000'000;
    // Decodes off the UI thread; throws on a picture that is too large or unreadable.
    static QCoro::Task<QImage> decode(QByteArray bytes);
    // One frame of the first camera; throws when there is none.
    static QCoro::Task<QByteArray> captureFromCamera(int quality);
};

} // namespace tavrio
