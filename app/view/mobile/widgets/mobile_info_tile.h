#pragma once

#include "app/view/mobile/widgets/mobile_surface_card.h"

namespace tavrio {

class MobileText;

// A read-only or tappable information row: icon box, a label over the value
// (cut after `maxLines`), an optional trailing icon.
class MobileInfoTile final : public MobileSurfaceCard
{
    Q_OBJECT

public:
    struct Info
    {
        QString icon;
        QString label;
        QString value;
        std::function<void()> onTap;
        QString trailing; // icon name; none when empty
        std::optional<QColor> color;
        int maxLines = 3;
    };

    explicit MobileInfoTile(Info info, QWidget *parent = nullptr);

    MobileText *valueText() const { return _value; }

private:
    // Set while the base is built, so it has no initialiser of its own.
    MobileText *_value;
};

} // namespace tavrio
