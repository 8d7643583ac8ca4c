#pragma once

#include "app/view/mobile/widgets/mobile_surface_card.h"

namespace tavrio {

// A navigation tile: icon box, title over subtitle, and a chevron.
class MobileActionTile final : public MobileSurfaceCard
{
    Q_OBJECT

public:
    MobileActionTile(const QString &icon, const QString &title, const QString &subtitle, std::function<void()> onTap,
                     std::optional<QColor> color = std::nullopt, QWidget *parent = nullptr);
};

} // namespace tavrio
