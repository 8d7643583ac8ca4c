#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

#include <QColor>

#include <functional>
#include <optional>

namespace tavrio {

// One small icon button of a tree row: an 18 px icon in a 30 × 30 box with the
// label as tooltip and accessible name; without a callback it is disabled and faint.
class MobileDocTreeIconAction final : public DesktopPressable
{
    Q_OBJECT

public:
    MobileDocTreeIconAction(const QString &icon, const QString &label, std::function<void()> callback,
                            std::optional<QColor> colour = std::nullopt, QWidget *parent = nullptr);

    void setIcon(const QString &icon);
    QSize sizeHint() const override { return {30, 30}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _icon;
    std::optional<QColor> _colour;
};

} // namespace tavrio
