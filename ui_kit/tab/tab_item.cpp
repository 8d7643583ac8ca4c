/*
 * Gives a tab its title font, works out the room the title needs and makes the title widget
 * through the stored builder.
 */
#include "ui_kit/tab/tab_item.h"

#include <QFontMetricsF>
#include <QWidget>

#include <algorithm>

namespace ui_kit {

TabItem::TabItem(Builder contentBuilder, QVariant contentItem, QString id, QString title, Builder titleBuilder)
    : id(std::move(id))
    , title(std::move(title))
    , contentItem(std::move(contentItem))
    , titleBuilder(std::move(titleBuilder))
    , contentBuilder(std::move(contentBuilder))
{
    titleStyle.setPixelSize(12);
    titleStyle.setWeight(QFont::Bold);
    titleStyle.setLetterSpacing(QFont::AbsoluteSpacing, 0);
}

TabItemPtr TabItem::create(Builder contentBuilder, QVariant contentItem, QString id, QString title,
                           Builder titleBuilder)
{
    return std::make_shared<TabItem>(std::move(contentBuilder), std::move(contentItem), std::move(id),
                                     std::move(title), std::move(titleBuilder));
}

// Caps text plus padding at maxWidth: a 100 px title gives 154, while a 250 px one would need 304
// and gets 280. The cached width goes stale when title or titleStyle changes, until the next call.
QSizeF TabItem::measureTitleSize()
{
    const QFontMetricsF metrics(titleStyle);
    const double width = std::min(metrics.horizontalAdvance(title) + horizontalPadding, maxWidth);
    const double height = metrics.height() + verticalPadding;
    titleWidth = width;
    return {width, height};
}

// Returns null when the tab has no title builder.
QWidget *TabItem::buildTitleWidget(QWidget *context) const
{
    return titleBuilder ? titleBuilder(context, *this) : nullptr;
}

} // namespace ui_kit
