#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

#include <QMargins>

#include <functional>

namespace tavrio {

// The half-transparent section card of the pages on the wallpaper: white, or
// 0xFF212121 in a dark theme, at 50 %, radius 12. With a tap action the whole
// card is one button reached by Tab; without one it takes no taps.
class MobileGlassCard final : public DesktopPressable
{
    Q_OBJECT

public:
    MobileGlassCard(QWidget *child, QMargins padding, std::function<void()> onTap = {},
                    const QString &accessibleName = {}, QWidget *parent = nullptr);

    bool isTappable() const { return bool(_onTap); }
    QColor fillColour() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    std::function<void()> _onTap;
};

} // namespace tavrio
