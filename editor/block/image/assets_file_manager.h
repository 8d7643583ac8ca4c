#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace editor {

struct AssetFileInfo
{
    QString uuid;
    QString name;
    QString path;
    QString url;
    qint64 size = 0;
};

// The asset files of the open document's space.
class ZoltAssetsFileManager
{
public:
    virtual ~ZoltAssetsFileManager() = default;
    virtual QCoro::Task<std::optional<AssetFileInfo>> getFileInfo(QString id) = 0;
    virtual QCoro::Task<std::optional<QByteArray>> readFile(QString id) = 0;
};

} // namespace editor
