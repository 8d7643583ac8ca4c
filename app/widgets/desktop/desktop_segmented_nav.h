#pragma once

#include "app/widgets/desktop/desktop_segmented_nav_item.h"

#include <QWidget>

#include <vector>

namespace tavrio {

// A segmented switch: items of equal width in a soft, outlined box. Left and
// right arrows move the keyboard focus between the items.
class DesktopSegmentedNav : public QWidget
{
    Q_OBJECT

public:
    DesktopSegmentedNav(std::vector<DesktopSegmentedNavItem::Options> items, const DesktopSegmentedNavStyle &style,
                        QWidget *parent = nullptr);

    const std::vector<DesktopSegmentedNavItem *> &items() const { return _items; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DesktopSegmentedNavStyle _style;
    std::vector<DesktopSegmentedNavItem *> _items;
};

} // namespace tavrio
