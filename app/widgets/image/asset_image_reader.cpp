#include "app/widgets/image/asset_image_reader.h"

#include "base/safe_path.h"

#include <QDir>
#include <QImageReader>
#include <QStringList>

namespace tavrio {

QImage readAssetImage(const QString &rootDir, const QString &assetId)
{
    if (!base::isSafeName(assetId))
        return {};
    const QDir folder(rootDir + QStringLiteral("/assets/") + assetId);
    const QStringList files = folder.entryList(QDir::Files, QDir::Name);
    if (files.isEmpty())
        return {};
    QImageReader reader(folder.filePath(files.first()));
    reader.setAutoTransform(true);
    return reader.read();
}

} // namespace tavrio
