#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

#include <cstdint>

namespace tavrio::mobile {

// A wallpaper mask's 40 × 40 circle; the one with alpha 0 stands for no mask
// and shows a "not allowed" sign.
class MaskColorItem final : public DesktopPressable
{
    Q_OBJECT

public:
    static constexpr int kCircle = 40;
    static constexpr int kMargin = 4;

    MaskColorItem(std::uint32_t argb, bool marked, QWidget *parent = nullptr);

    std::uint32_t argb() const { return _argb; }
    bool isMarked() const { return _marked; }
    QSize sizeHint() const override { return {kCircle + 2 * kMargin, kCircle + 2 * kMargin}; }

    // Black on colours brighter than half by 0.299 R + 0.587 G + 0.114 B, else white; alpha ignored.
    static QColor contrastColor(std::uint32_t argb);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::uint32_t _argb;
    bool _marked;
};

} // namespace tavrio::mobile
