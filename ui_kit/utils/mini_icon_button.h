#pragma once

#include <QToolButton>

namespace ui_kit {

// A compact icon button: no inner inset, 24-pixel icon, tighter than the standard size.
class MiniIconButton final : public QToolButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MiniIconButton)

public:
    static constexpr int iconSide = 24;
    // The standard 40 less 1.4 density steps of 4 pixels.
    static constexpr int side = 34;

    MiniIconButton(const QIcon &icon, const QString &tooltip = {}, QWidget *parent = nullptr);
    ~MiniIconButton() override;
};

} // namespace ui_kit
