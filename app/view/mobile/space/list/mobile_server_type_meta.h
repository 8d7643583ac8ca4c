#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace tavrio {

// How the space list marks a space's sync server kind: label, icon and colour.
struct MobileServerTypeMeta
{
    QString label;
    QString icon;
    QColor color;

    // "minio" is an S3-compatible store and syncs, so it shares the S3 look.
    static MobileServerTypeMeta of(const std::optional<QString> &serverType);
};

} // namespace tavrio
