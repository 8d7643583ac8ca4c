#pragma once

#include "cloud_client/src/protocol/link_records.h"

#include <QString>

namespace tavrio {

// What one link set card shows of its set.
class ZoltLinkSetCardController final
{
public:
    explicit ZoltLinkSetCardController(cloud_client::ZoltLinkSet linkSet) : _linkSet(std::move(linkSet)) {}

    const cloud_client::ZoltLinkSet &linkSet() const { return _linkSet; }
    bool hasLinks() const { return _linkSet.linkCount > 0; }
    bool hasDescription() const { return _linkSet.description && !_linkSet.description->isEmpty(); }
    QString description() const { return _linkSet.description.value_or(QString()); }
    QString title() const { return _linkSet.title.value_or(QString()); }
    // "yyyy-MM-dd HH:mm", or "--" without a creation time.
    QString createTimeText() const;
    // "3个链接", or "暂无链接".
    QString linkBadgeText() const;

private:
    cloud_client::ZoltLinkSet _linkSet;
};

} // namespace tavrio
