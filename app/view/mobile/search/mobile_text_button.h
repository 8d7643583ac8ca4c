#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

#include <QColor>
#include <QFont>

#include <optional>

namespace tavrio {

// A flat text button of the mobile pages ("取消", "重试", "清除筛选"): its
// text in the primary colour (or a given one), a faint tint while pressed.
class MobileTextButton final : public DesktopPressable
{
    Q_OBJECT

public:
    explicit MobileTextButton(const QString &text, double pixels = 14, std::optional<QColor> colour = std::nullopt,
                              QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont _font;
    std::optional<QColor> _colour;
};

} // namespace tavrio
