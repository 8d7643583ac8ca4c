#pragma once

#include "base/json_util.h"
#include "cloud_client/src/protocol/doc_records.h"
#include "cloud_client/src/protocol/note_records.h"

#include <QList>
#include <QMargins>
#include <QRectF>
#include <QSizeF>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrio {

// What the breadcrumb's hover menu lists: recent notes, the most recent
// repositories and the open tasks of the current space, ten of each at most.
struct BreadcrumbMenuLists
{
    QList<cloud_client::ZoltNote> notes;
    QList<cloud_client::DuvuZirRepository> repositories;
    QList<base::Json> tasks;

    // Each list falls back to empty on its own failure.
    static QCoro::Task<BreadcrumbMenuLists> load(QString spaceId);
};

// One open task as the side panel reads it from its JSON object.
struct BreadcrumbTaskEntry
{
    QString uuid;
    QString title;
    bool important = false;
    bool urgent = false;
    int difficulty = 1;
    std::optional<qint64> estimate;
    std::optional<QDateTime> createTime;

    QString urgencyTag() const;
    static BreadcrumbTaskEntry fromJson(const base::Json &json);
};

// Where the side panel goes beside the hovered item, and the bridge that
// keeps the pointer "inside" while it crosses the gap.
struct SubMenuPosition
{
    double left = 0, top = 0;
    double bridgeLeft = 0, bridgeTop = 0, bridgeWidth = 0, bridgeHeight = 0;

    static constexpr double kWidth = 280;
    static constexpr double kMaxHeight = 400;
    // Near the window's foot the panel is lifted only as far as its own
    // `height` (at most kMaxHeight) needs, so it still spans the hovered
    // item's row and the pointer moves straight across into it.
    static SubMenuPosition calculate(const QRectF &item, const QRectF &primaryPanel, const QSizeF &window,
                                     double height, const QMarginsF &insets = {});
};

} // namespace tavrio
