#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// The folder page's tree toggle: a 38 × 38 circle of the primary colour at 14 %
// with the side-panel icon; its name says what a tap does.
class DocTreeToggleButton final : public DesktopPressable
{
    Q_OBJECT

public:
    explicit DocTreeToggleButton(QWidget *parent = nullptr);

    // Names and tooltip follow whether the tree shows.
    void setTreeVisible(bool visible);
    QSize sizeHint() const override { return {38, 38}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tavrio
