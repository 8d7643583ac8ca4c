#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

#include <QColor>

namespace tavrio {

// The shop's buttons and chips: a glyph and a text, filled in a colour or
// outlined in it.
class SkillShopButton final : public DesktopPressable
{
    Q_OBJECT

public:
    enum class Look { filled, outlined };

    SkillShopButton(const QString &glyph, const QString &text, Look look, QColor colour, int height,
                    QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _glyph;
    Look _look;
    QColor _colour;
    int _height;
};

} // namespace tavrio
