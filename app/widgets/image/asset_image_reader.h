#pragma once

#include <QImage>
#include <QString>

namespace tavrio {

// An image node's picture from the asset's local file under the document
// root; an id that is not one plain name, or a file not here yet, gives an
// empty image, and the box stays empty until the map is painted again.
QImage readAssetImage(const QString &rootDir, const QString &assetId);

} // namespace tavrio
