/*
 * Holds one tab as shared data, with two callbacks of one shape that make its title widget and its
 * page on demand.
 */
#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace ui_kit {

class TabItem;
using TabItemPtr = std::shared_ptr<TabItem>;

// One tab: its identity, title and the builders of its strip entry and page.
class TabItem final
{
public:
    using Builder = std::function<QWidget *(QWidget *context, const TabItem &tab)>;

    static constexpr double maxWidth = 280;
    // Both sides together: twice the 27 px that TabTitleLabel leaves free when it paints.
    static constexpr double horizontalPadding = 54;
    static constexpr double verticalPadding = 16;

    TabItem(Builder contentBuilder, QVariant contentItem, QString id, QString title, Builder titleBuilder);

    static TabItemPtr create(Builder contentBuilder, QVariant contentItem, QString id, QString title,
                             Builder titleBuilder);

    // The view caches pages under this key, so two tabs with one id would share a page.
    QString id;
    QString title;
    QVariant contentItem;
    Builder titleBuilder;
    Builder contentBuilder;
    std::optional<double> titleWidth;
    QFont titleStyle;

    QSizeF measureTitleSize();
    QWidget *buildTitleWidget(QWidget *context) const;
};

} // namespace ui_kit
