#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// A full-width button of the theme screens: filled in primary or outlined,
// with a leading Material icon.
class MobileThemeButton final : public DesktopPressable
{
    Q_OBJECT

public:
    enum class Kind { filled, outlined, text };

    MobileThemeButton(const QString &icon, const QString &text, Kind kind, QWidget *parent = nullptr);

    // Text buttons take this colour; primary when not set.
    void setTextColour(const QColor &colour);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _icon;
    Kind _kind;
    QColor _textColour;
};

} // namespace tavrio
