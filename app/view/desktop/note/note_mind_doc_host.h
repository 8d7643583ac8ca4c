#pragma once

#include "mindmap/widgets/mind_doc_host.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace tavrio {

// What a note's map does with an image node's file: the file is the asset's
// local copy under the map's document root.
class NoteMindDocHost final : public mindmap::MindDocHost
{
public:
    static inline const QString kInfoTitle = QStringLiteral("图片信息");
    static inline const QString kMissing = QStringLiteral("图片文件不存在");

    NoteMindDocHost(QString rootDir, QWidget *context);

    // The system clipboard and the desktop's file handler unless replaced (tests).
    std::function<void(const QImage &)> writeImage;
    std::function<bool(const QString &)> openPath;

    // The node's image file, or empty when it is not here.
    QString imagePath(const mindmap::MindNodePtr &node) const;
    // The lines the information dialog shows.
    QStringList imageInfo(const mindmap::MindNodePtr &node) const;

    void copyImage(const mindmap::MindNodePtr &node) override;
    void openFile(const mindmap::MindNodePtr &node) override;
    void showImageInfo(const mindmap::MindNodePtr &node) override;

private:
    QString _rootDir;
    QPointer<QWidget> _context;
};

} // namespace tavrio
