#pragma once

#include "app/theme/desktop_layout_tokens.h"

#include <QPushButton>

namespace tavrio {

// A push button drawn from one button style: its fill, overlay and text
// colours per state, its corner radius and its inner padding.
class StyledPushButton final : public QPushButton
{
    Q_OBJECT

public:
    StyledPushButton(const QString &text, ButtonStyle style, QWidget *parent = nullptr);

    const ButtonStyle &buttonStyle() const { return _style; }
    ControlState controlState() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ButtonStyle _style;
};

} // namespace tavrio
