#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// The message tab's flat round "+" button, 48 × 48 on the primary colour.
class MobileMessageTabFab final : public DesktopPressable
{
    Q_OBJECT

public:
    static constexpr int kSize = 48;

    explicit MobileMessageTabFab(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {kSize, kSize}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tavrio
