#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// A 38 × 38 round button: the icon in the primary colour on the primary
// colour at 14 %; its tooltip is also its accessible name.
class MobilePrimaryIconButton final : public DesktopPressable
{
    Q_OBJECT

public:
    static constexpr int kSize = 38;

    MobilePrimaryIconButton(const QString &icon, const QString &tooltip, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {kSize, kSize}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _icon;
};

} // namespace tavrio
