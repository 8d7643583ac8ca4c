/*
 * Maps a space's server type to the label, icon and colour that the space list shows for it.
 */
#include "app/view/mobile/space/list/mobile_server_type_meta.h"

namespace tavrio {

MobileServerTypeMeta MobileServerTypeMeta::of(const std::optional<QString> &serverType)
{
    // A missing type becomes an empty string, which matches no branch and gets the last entry, as
    // does an unknown type. The comparisons are case-sensitive.
    const QString type = serverType.value_or(QString());
    if (type == u"official")
        return {QStringLiteral("官方同步"), QStringLiteral("verified"), QColor(0x21, 0x96, 0xF3)};
    if (type == u"private")
        return {QStringLiteral("私有部署"), QStringLiteral("dns"), QColor(0x9C, 0x27, 0xB0)};
    if (type == u"s3" || type == u"minio")
        return {QStringLiteral("S3 同步"), QStringLiteral("cloud_queue"), QColor(0xFF, 0x98, 0x00)};
    if (type == u"webdav")
        return {QStringLiteral("WebDAV"), QStringLiteral("public"), QColor(0x4C, 0xAF, 0x50)};
    return {QStringLiteral("不同步"), QStringLiteral("cloud_off"), QColor(0x9E, 0x9E, 0x9E)};
}

} // namespace tavrio
