#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// The duration sheet's "取消": a 44-high label in a rounded border.
class ProgressOutlinedButton final : public DesktopPressable
{
    Q_OBJECT

public:
    explicit ProgressOutlinedButton(const QString &text, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {96, 44}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tavrio
