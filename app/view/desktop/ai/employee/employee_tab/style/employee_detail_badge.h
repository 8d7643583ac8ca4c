#pragma once

#include "app/view/desktop/ai/employee/employee_tab/style/employee_badge_tone.h"

#include <QWidget>

namespace tavrio {

// A pill with a one-line text in a tone's colours; the online badge adds a
// glowing dot before the text. Colours come from the current tokens at paint
// time, so a theme change needs no rebuild.
class EmployeeDetailBadge final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMinHeight = 22;
    static constexpr int kSidePadding = 7;
    static constexpr int kDot = 7;
    static constexpr int kDotGap = 6;

    EmployeeDetailBadge(QString text, EmployeeBadgeTone tone, bool dot = false, QWidget *parent = nullptr);

    const QString &text() const { return _text; }
    EmployeeBadgeTone tone() const { return _tone; }
    bool hasDot() const { return _dot; }
    // The text as painted at the current width: cut with an ellipsis when it does not fit.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont textFont() const;
    int leading() const;

    QString _text;
    EmployeeBadgeTone _tone;
    bool _dot;
};

} // namespace tavrio
