/*
 * Loads an image by id through a caller-supplied coroutine and keeps decoded results in one hash
 * that load, isCached and clearCache share. A cached id returns without running the loader. Empty
 * or undecodable bytes throw and store nothing, so a later load asks the loader again.
 */
#include "editor/block/image/multi_source_file_image.h"

#include <QDebug>
#include <QHash>

#include <stdexcept>

namespace editor {

namespace {
QHash<QString, QImage> &cache()
{
    static QHash<QString, QImage> images;
    return images;
}
} // namespace

QString MultiSourceFileImage::toString() const
{
    return QStringLiteral("MultiSourceImageFile(\"%1\", scale: %2)").arg(_id).arg(scale(), 0, 'f', 1);
}

QCoro::Task<QImage> MultiSourceFileImage::load() const
{
    if (const auto it = cache().constFind(_id); it != cache().constEnd())
        co_return *it;
    // The copy lives in the coroutine frame, so the code after the await does not read _id through
    // this.
    const QString id = _id;
    const QByteArray bytes = co_await _loader(id);
    if (bytes.isEmpty()) {
        cache().remove(id);
        throw std::runtime_error(
            QString(QStringLiteral("image: ") + id + QStringLiteral(" is empty and cannot be loaded as an image.")).toStdString());
    }
    QImage image = QImage::fromData(bytes);
    if (image.isNull()) {
        qWarning().noquote() << "imageId: " + id << "cannot be decoded";
        throw std::runtime_error(QString(QStringLiteral("imageId: ") + id + QStringLiteral(" cannot be decoded")).toStdString());
    }
    cache().insert(id, image);
    co_return image;
}

void MultiSourceFileImage::clearCache()
{
    cache().clear();
}

bool MultiSourceFileImage::isCached(const QString &id)
{
    return cache().contains(id);
}

size_t qHash(const MultiSourceFileImage &source, size_t seed)
{
    // scale() is a constant 1.0, so sources that compare equal by id also hash equal.
    return qHashMulti(seed, source.id(), source.scale());
}

} // namespace editor
