#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// One button of the bottom navigation: icon over label in a rounded box,
// primary on primary-container when selected; the update flag adds a dot.
class MobileNavItemButton final : public DesktopPressable
{
    Q_OBJECT

public:
    MobileNavItemButton(const QString &icon, const QString &label, QWidget *parent = nullptr);

    void setSelected(bool selected);
    void setBadge(bool badge);
    bool isSelected() const { return _selected; }
    bool hasBadge() const { return _badge; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _icon;
    bool _selected = false;
    bool _badge = false;
};

} // namespace tavrio
