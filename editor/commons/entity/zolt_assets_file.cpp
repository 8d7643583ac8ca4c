/*
 * Turns an asset record into an ordered list of name and value pairs, with null variants for
 * absent texts and times.
 */
#include "editor/commons/entity/zolt_assets_file.h"


namespace editor {

namespace {

// Only a null string becomes null; an empty but non-null one stays text.
QVariant textOrNull(const QString &text) { return text.isNull() ? QVariant() : QVariant(text); }
QVariant timeOrNull(const std::optional<qint64> &time) { return time ? QVariant(*time) : QVariant(); }

} // namespace

QList<std::pair<QString, QVariant>> ZoltAssetsFile::toMap() const
{
    // An unset size goes out as 0, not null.
    return {
        {QStringLiteral("uuid"), textOrNull(uuid)},
        {QStringLiteral("type"), textOrNull(type)},
        {QStringLiteral("name"), textOrNull(name)},
        {QStringLiteral("path"), textOrNull(path)},
        {QStringLiteral("url"), textOrNull(url)},
        {QStringLiteral("size"), size},
        {QStringLiteral("createTime"), timeOrNull(createTime)},
        {QStringLiteral("updateTime"), timeOrNull(updateTime)},
    };
}

} // namespace editor
