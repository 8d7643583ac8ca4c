#pragma once

#include <QString>
#include <QList>
#include <QVariant>

#include <utility>

#include <optional>

namespace editor {

// One asset of a space as the editor sees it; every field may be missing.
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

    // The fields by name in this order; missing values are null.
    QList<std::pair<QString, QVariant>> toMap() const;
};

} // namespace editor
