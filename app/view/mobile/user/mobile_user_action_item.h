#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

class MobileIconBox;
class MobileText;

// A tappable row of the "me" page: the 34 × 34 icon box, the title with an
// optional subtitle, a chevron, and an optional badge dot on the box. A
// destructive row takes the error colour throughout.
class MobileUserActionItem final : public DesktopPressable
{
    Q_OBJECT

public:
    struct Options
    {
        QString icon;
        QString title;
        bool destructive = false;
        bool showBadge = false;
        QString subtitle;
    };

    explicit MobileUserActionItem(Options options, QWidget *parent = nullptr);

    bool showsBadge() const { return _options.showBadge; }
    MobileText *titleText() const { return _title; }
    MobileText *subtitleText() const { return _subtitle; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Options _options;
    MobileIconBox *_box;
    MobileText *_title;
    MobileText *_subtitle = nullptr;
};

} // namespace tavrio
