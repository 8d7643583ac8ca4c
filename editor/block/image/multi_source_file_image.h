#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace editor {

// An image source that loads one asset's bytes by id. Equal ids are the
// same source, so every view of an asset shares one decoded image.
class MultiSourceFileImage final
{
public:
    using Loader = std::function<QCoro::Task<QByteArray>(QString id)>;

    MultiSourceFileImage(Loader loader, QString id) : _loader(std::move(loader)), _id(std::move(id)) {}

    const QString &id() const { return _id; }
    double scale() const { return 1.0; }
    bool operator==(const MultiSourceFileImage &other) const { return _id == other._id; }
    QString toString() const;

    // The decoded image, from the shared cache when another view loaded it.
    // Throws std::runtime_error for empty or undecodable bytes.
    QCoro::Task<QImage> load() const;

    static void clearCache();
    static bool isCached(const QString &id);

private:
    Loader _loader;
    QString _id;
};

size_t qHash(const MultiSourceFileImage &source, size_t seed = 0);

} // namespace editor
