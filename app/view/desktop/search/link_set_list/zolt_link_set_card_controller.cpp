/*
 * Turns a link set's creation time and link count into the texts its card paints, with
 * placeholders for missing values.
 */
#include "app/view/desktop/search/link_set_list/zolt_link_set_card_controller.h"

#include "app/utils/zolt_date_utils.h"

#include <QDateTime>

namespace tavrio {

QString ZoltLinkSetCardController::createTimeText() const
{
    if (!_linkSet.createTime)
        return QStringLiteral("--");
    // The stored milliseconds count from the Unix epoch and come out as local time.
    return ZoltDateUtils::formatDateTime(QDateTime::fromMSecsSinceEpoch(_linkSet.createTime->ms()));
}

QString ZoltLinkSetCardController::linkBadgeText() const
{
    return hasLinks() ? QString::number(_linkSet.linkCount) + QStringLiteral("个链接") : QStringLiteral("暂无链接");
}

} // namespace tavrio
