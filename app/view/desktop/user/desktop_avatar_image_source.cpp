/*
 * Gets avatar bytes from the camera or from an image file chosen in a dialog; `quality` matters to
 * the camera only, as a file's bytes are returned unchanged.
 */
#include "app/view/desktop/user/desktop_avatar_image_source.h"

#include "app/widgets/file/file_dialog_service.h"

#include <QFile>

#include <stdexcept>

namespace tavrio {

QCoro::Task<std::optional<QByteArray>> DesktopAvatarImageSource::pick(Kind kind, int quality)
{
    if (kind == Kind::camera)
        co_return co_await captureFromCamera(quality);
    FileFilter filter;
    filter.name = QStringLiteral("图片");
    filter.extensions = {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("webp"),
                         QStringLiteral("gif"), QStringLiteral("bmp")};
    const auto path = co_await FileDialogService::openFile(_context, QStringLiteral("选择头像"), filter);
    // No chosen path gives an empty result, while an unreadable file throws, so callers can tell
    // the two apart.
    if (!path)
        co_return std::nullopt;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(file.errorString().toStdString());
    co_return file.readAll();
}

} // namespace tavrio
