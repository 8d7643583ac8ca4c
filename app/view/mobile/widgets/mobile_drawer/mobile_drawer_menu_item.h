#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// An entry of the drawer's menus: a bordered tile with an icon box, the label
// and a chevron.
class MobileDrawerMenuItem final : public DesktopPressable
{
    Q_OBJECT

public:
    MobileDrawerMenuItem(const QString &icon, const QString &label, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _icon;
};

} // namespace tavrio
