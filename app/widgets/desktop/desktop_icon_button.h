#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// An icon font glyph painted from a token button style; its tooltip is also
// its name for assistive tools, as it has no visible text.
class DesktopIconButton : public DesktopPressable
{
    Q_OBJECT

public:
    DesktopIconButton(QString glyph, int iconSize, ButtonStyle style, const QString &tooltip,
                      QWidget *parent = nullptr);

    const QString &glyph() const { return _glyph; }
    const ButtonStyle &buttonStyle() const { return _style; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _glyph;
    int _iconSize;
    ButtonStyle _style;
};

} // namespace tavrio
