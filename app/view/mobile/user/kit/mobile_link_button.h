#pragma once

#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// A text link of the account forms: its text in one colour, underlined while
// hovered or focused from the keyboard.
class MobileLinkButton final : public DesktopPressable
{
    Q_OBJECT

public:
    MobileLinkButton(const QString &text, MobileRole colour, double pixels = 14, QWidget *parent = nullptr);

    QColor colour() const { return _colour.resolve(); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MobileRole _colour;
    double _pixels;
};

} // namespace tavrio
