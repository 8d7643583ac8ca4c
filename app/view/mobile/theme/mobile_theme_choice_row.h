#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

class MobileText;

// A row of the theme sheet's lists: a leading sample, the title and one line
// under it, and a check mark when it is the current choice, which also gets
// a primary tint and border.
class MobileThemeChoiceRow final : public DesktopPressable
{
    Q_OBJECT

public:
    MobileThemeChoiceRow(QWidget *leading, const QString &title, const QString &subtitle, bool current,
                         QWidget *parent = nullptr);

    bool isCurrent() const { return _current; }
    const QString &title() const { return _title; }
    MobileText *subtitleText() const { return _subtitle; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _title;
    MobileText *_subtitle;
    bool _current;
};

} // namespace tavrio
