#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

#include <optional>

namespace tavrio {

// A round 40 × 40 button holding one Material icon; its accessible name is
// the Chinese action it stands for ("返回", "菜单").
class MobileIconButton final : public DesktopPressable
{
    Q_OBJECT

public:
    MobileIconButton(const QString &icon, const QString &name, QWidget *parent = nullptr);

    void setIconColour(std::optional<QColor> colour);
    void setIcon(const QString &icon);
    const QString &icon() const { return _icon; }
    QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _icon;
    std::optional<QColor> _colour;
};

} // namespace tavrio
