#include "app/widgets/note/markdown_export_utils.h"

#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "editor/block/image/image_block.h"
#include "editor/block/table/table_block.h"
#include "editor/block/zolt_block.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <stdexcept>

namespace tavrio {

namespace {

// Ids come from synced records: only a plain name may become a file name.
bool plainName(const QString &id)
{
    return !id.isEmpty() && id != QLatin1String(".") && id != QLatin1String("..") && !id.contains(u'/')
           && !id.contains(u'\\') && !id.contains(u':');
}

QString targetName(const QString &id, const QString &source)
{
    const QString suffix = QFileInfo(source).suffix();
    return suffix.isEmpty() ? id : id + u'.' + suffix;
}

} // namespace

QStringList MarkdownExportUtils::imageIdsOf(const std::vector<std::shared_ptr<editor::ZoltBlock>> &blocks)
{
    QStringList ids;
    const auto add = [&ids](const editor::ZoltBlock &block) {
        if (const auto *image = block.asImage(); image && !ids.contains(image->imageElement->id))
            ids << image->imageElement->id;
    };
    for (const auto &block : blocks) {
        add(*block);
        if (const auto *table = dynamic_cast<const editor::TableBlock *>(block.get()))
            for (const auto &row : table->cells)
                for (const auto &cell : row)
                    add(*cell);
    }
    return ids;
}

QCoro::Task<MarkdownExportUtils::LocalImages> MarkdownExportUtils::resolveImages(QString spaceId, QStringList ids)
{
    LocalImages images;
    ZoltWebAssetsFileManager assets(spaceId);
    for (const QString &id : ids) {
        if (!plainName(id))
            continue;
        try {
            const auto info = co_await assets.getFileInfo(id);
            if (info && !info->path.isEmpty() && QFileInfo(info->path).isFile())
                images.insert(id, info->path);
        } catch (const std::exception &) {
            // Left out: the Markdown still names it, the copy reports it.
        }
    }
    co_return images;
}

editor::FilePathBuilder MarkdownExportUtils::pathBuilder(LocalImages images)
{
    return [images = std::move(images)](const QString &id) -> std::optional<QString> {
        return QString::fromLatin1(kImageFolder) + u'/' + targetName(id, images.value(id));
    };
}

QStringList MarkdownExportUtils::writeWithImages(const QString &path, const QByteArray &markdown,
                                                 const LocalImages &images)
{
    // The editor's Markdown puts two line breaks before every block, the first
    // one too; a file starts with its first block.
    qsizetype start = 0;
    while (start < markdown.size() && (markdown[start] == '\n' || markdown[start] == '\r'))
        ++start;
    const QByteArray text = markdown.mid(start);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw std::runtime_error(file.errorString().toStdString());
    QStringList failures;
    if (images.isEmpty())
        return failures;
    const QDir folder(QFileInfo(path).absoluteDir().filePath(QString::fromLatin1(kImageFolder)));
    if (!folder.mkpath(QStringLiteral("."))) {
        failures << QStringLiteral("无法创建图片文件夹: ") + folder.path();
        return failures;
    }
    for (auto it = images.cbegin(); it != images.cend(); ++it) {
        if (!plainName(it.key()))
            continue;
        const QString target = folder.filePath(targetName(it.key(), it.value()));
        QFile::remove(target);
        if (!QFile::copy(it.value(), target))
            failures << QStringLiteral("无法复制图片: ") + QFileInfo(it.value()).fileName();
    }
    return failures;
}

} // namespace tavrio
