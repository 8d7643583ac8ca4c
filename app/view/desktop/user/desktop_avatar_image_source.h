#pragma once

#include "app/service/user/avatar_image_source.h"

#include <QPointer>
#include <QWidget>

namespace tavrio {

// The gallery is the file dialog; the camera is the first one Qt Multimedia finds.
class DesktopAvatarImageSource final : public AvatarImageSource
{
public:
    explicit DesktopAvatarImageSource(QWidget *context) : _context(context) {}
    QCoro::Task<std::optional<QByteArray>> pick(Kind kind, int quality) override;

private:
    QPointer<QWidget> _context;
};

} // namespace tavrio
