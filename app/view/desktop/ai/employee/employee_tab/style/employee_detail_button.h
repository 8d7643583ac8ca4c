#pragma once

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_box.h"

#include <QPushButton>

namespace tavrio {

// The employee tabs' compact button: a token button style, 30 high, in
// 12-point extra-bold, with an optional 1-px outline (the secondary kind).
class EmployeeDetailButton final : public QPushButton
{
    Q_OBJECT

public:
    EmployeeDetailButton(const QString &text, ButtonStyle style, EmployeeColourRole outline = {},
                         QWidget *parent = nullptr);

    const ButtonStyle &buttonStyle() const { return _style; }
    bool isOutlined() const { return bool(_outline); }
    // A Material icon before the text.
    void setGlyph(const QString &glyph);
    const QString &glyph() const { return _glyph; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ControlState controlState() const;

    ButtonStyle _style;
    EmployeeColourRole _outline;
    QString _glyph;
};

} // namespace tavrio
