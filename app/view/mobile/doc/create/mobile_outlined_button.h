#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// A 42-high rounded button with an outline and its label in the primary colour.
class MobileOutlinedButton final : public DesktopPressable
{
    Q_OBJECT

public:
    explicit MobileOutlinedButton(const QString &text, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tavrio
