#pragma once

#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// A 44-high rounded button filled in one colour role with its label centred;
// a disabled one is greyed.
class MobileFilledButton final : public DesktopPressable
{
    Q_OBJECT

public:
    MobileFilledButton(const QString &text, MobileRole fill = &MobileKitStyle::primary,
                       MobileRole label = &MobileKitStyle::onPrimary, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MobileRole _fill;
    MobileRole _label;
};

} // namespace tavrio
