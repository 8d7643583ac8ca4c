/*
 * Maps a stored server type to its display text by exact, case-sensitive match, so "S3", an empty
 * string or an unknown type all read 不同步.
 */
#include "app/view/desktop/settings/space/dialogs/space_detail_texts.h"

namespace tavrio::space_detail_texts {

QString serverKindName(const QString &serverType)
{
    if (serverType == u"official")
        return QStringLiteral("官方同步服务");
    if (serverType == u"private")
        return QStringLiteral("私有化部署服务");
    if (serverType == u"s3")
        return QStringLiteral("S3同步");
    if (serverType == u"webdav")
        return QStringLiteral("WebDAV同步");
    return QStringLiteral("不同步");
}

} // namespace tavrio::space_detail_texts
