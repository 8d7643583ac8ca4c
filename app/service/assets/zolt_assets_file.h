#pragma once

#include <QString>

#include <optional>

namespace tavrio {

// An asset as the editors see it.
struct ZoltAssetsFile
{
    QString uuid;
    QString type;
    QString name;
    QString path;
    QString url;
    qint64 size = 0;
    std::optional<qint64> createTime;
    std::optional<qint64> updateTime;
};

} // namespace tavrio
