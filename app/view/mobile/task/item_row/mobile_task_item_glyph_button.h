#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

#include <QColor>

namespace tavrio {

// A square button of one Material icon, used for the controls of an item
// row; its accessible name and tooltip are set by the row.
class MobileTaskItemGlyphButton final : public DesktopPressable
{
    Q_OBJECT

public:
    MobileTaskItemGlyphButton(int side, int iconPixels, QWidget *parent = nullptr);

    void setGlyph(const QString &glyph, const QColor &colour);
    void setHoverColour(const QColor &colour) { _hover = colour; }
    // A soft round fill behind the icon (the detail rows' add-child button).
    void setFill(const QColor &colour);
    const QString &glyph() const { return _glyph; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int _iconPixels;
    QString _glyph;
    QColor _colour;
    QColor _hover;
    QColor _fill;
};

} // namespace tavrio
