#pragma once

#include "app/entity/space_config.h"
#include "app/view/mobile/widgets/mobile_surface_card.h"

namespace tavrio {

// The detail page's summary: a large workspaces icon, the name, the server
// kind and, with a key, "已配置密钥".
class MobileSpaceHeroCard final : public MobileSurfaceCard
{
    Q_OBJECT

public:
    static inline const QString kKeyed = QStringLiteral("已配置密钥");

    MobileSpaceHeroCard(const SpaceConfig &space, bool hasKey, QWidget *parent = nullptr);
};

} // namespace tavrio
