#pragma once

#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "cloud_client/src/protocol/doc_records.h"
#include "ui_kit/tab/tab_item.h"

#include <QMetaType>

#include <optional>

namespace tavrio {

// The pane a document opens in: left is the main pane, right the side pane.
enum class OpenPosition { left, right };

// The data of one document tab; the tab's id is the node's uuid.
struct ZoltContentItem
{
    QString id;
    QString title;
    cloud_client::DuvuZirNode node;
    std::optional<OpenPosition> openPosition;
    std::optional<SearchItem> searchItem;
    ui_kit::TabItem::Builder builder;
};

} // namespace tavrio

Q_DECLARE_METATYPE(tavrio::ZoltContentItem)
