#pragma once

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QString>
#include <QWidget>

namespace tavrio {

// An icon of the kit's icon font drawn on its own, in a role's colour at paint
// time; it takes no clicks.
class MobileDocGlyph final : public QWidget
{
public:
    MobileDocGlyph(const QString &icon, int pixels, MobileRole colour, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _icon;
    int _pixels;
    MobileRole _colour;
};

} // namespace tavrio
