#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

#include <cstdint>

namespace tavrio {

// One wallpaper mask colour: a circle, the no-mask one (alpha 0) crossed out;
// selected, it is ringed in the primary colour and checked in the colour
// that contrasts with it.
class MaskColorItem final : public DesktopPressable
{
    Q_OBJECT

public:
    MaskColorItem(std::uint32_t argb, QWidget *parent = nullptr);

    std::uint32_t argb() const { return _argb; }
    void setSelected(bool selected);
    bool selected() const { return _selected; }
    // Black on light colours, white on dark ones; alpha is ignored.
    static QColor contrastColor(std::uint32_t argb);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::uint32_t _argb;
    bool _selected = false;
};

} // namespace tavrio
