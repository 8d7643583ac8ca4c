#pragma once

#include <QList>
#include <QWidget>

namespace tavrio {

class MobileNavItemButton;

// The main screen's bottom navigation: four equal buttons on the surface at
// 96 % with a hairline above; "我的" carries the update flag.
class MobileBottomNav final : public QWidget
{
    Q_OBJECT

public:
    struct NavItem
    {
        const char *icon;
        const char *label;
    };
    static const QList<NavItem> &items();

    explicit MobileBottomNav(QWidget *parent = nullptr);

    void setCurrentIndex(int index);
    void setUpdateFlag(bool flag);
    MobileNavItemButton *button(int index) const { return _buttons.value(index); }

Q_SIGNALS:
    void tapped(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<MobileNavItemButton *> _buttons;
};

} // namespace tavrio
