#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// An outlined button with a leading icon, as the panel's bottom bar has them.
class LinkOutlinedButton final : public DesktopPressable
{
    Q_OBJECT

public:
    LinkOutlinedButton(QString glyph, const QString &text, QWidget *parent = nullptr);

    const QString &glyph() const { return _glyph; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _glyph;
};

} // namespace tavrio
