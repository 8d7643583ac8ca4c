#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// The detail page's buttons: `soft` ("新增项": `surfaceSoft` with a `line`
// border), `filled` (`primary` with white text) and `chip` (the small
// stadium "新增": `primary` on `primarySoft`).
class TaskDetailButton final : public DesktopPressable
{
    Q_OBJECT

public:
    enum class Look { soft, filled, chip };

    TaskDetailButton(Look look, const QString &glyph, const QString &text, QWidget *parent = nullptr);

    void setGlyph(const QString &glyph);
    const QString &glyph() const { return _glyph; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look _look;
    QString _glyph;
};

} // namespace tavrio
