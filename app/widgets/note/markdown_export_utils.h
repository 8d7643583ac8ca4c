#pragma once

#include "editor/block/element/pryx_element.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <vector>

namespace editor {
class ZoltBlock;
}

namespace tavrio {

// A note's Markdown as a file on this computer: every image is written beside
// it in "assets/" and named by that relative path, so the file shows its
// pictures offline and for a user who has never signed in.
class MarkdownExportUtils final
{
public:
    static constexpr auto kImageFolder = "assets";

    // Asset id -> local file of each image the blocks show (table cells too);
    // an image whose file cannot be found is left out.
    using LocalImages = QHash<QString, QString>;

    static QStringList imageIdsOf(const std::vector<std::shared_ptr<editor::ZoltBlock>> &blocks);
    static QCoro::Task<LocalImages> resolveImages(QString spaceId, QStringList ids);
    // "assets/<id>.<suffix>" for a found image, "assets/<id>" otherwise.
    static editor::FilePathBuilder pathBuilder(LocalImages images);
    // Writes the Markdown from its first block on, then copies the images into the folder beside it.
    // Blocking. Throws when the Markdown cannot be written; answers one
    // message per image that could not be copied.
    static QStringList writeWithImages(const QString &path, const QByteArray &markdown, const LocalImages &images);
};

} // namespace tavrio
