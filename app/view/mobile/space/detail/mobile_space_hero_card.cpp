#include "app/view/mobile/space/detail/mobile_space_hero_card.h"

#include "app/view/mobile/space/detail/mobile_space_detail_controller.h"
#include "app/view/mobile/widgets/mobile_icon_box.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_status_pill.h"
#include "app/view/mobile/widgets/mobile_text.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tavrio {

namespace {

QWidget *heroBody(const SpaceConfig &space, bool hasKey)
{
    const MobileKitStyle k = MobileKitStyle::current();
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    row->addWidget(new MobileIconBox({QStringLiteral("workspaces"), MobileRole(&MobileKitStyle::primary),
                                      MobileRole(&MobileKitStyle::surface, 0.7), 56, 30}),
                   0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(8);
    auto *name = new MobileText(space.name.value_or(MobileSpaceDetailController::kUnnamed),
                                MobileKitStyle::font(20, QFont::Bold), &MobileKitStyle::onSurface);
    name->setAccessibleName(name->text());
    column->addWidget(name);
    auto *pills = new QHBoxLayout;
    pills->setSpacing(6);
    const bool synced = space.serverType.has_value() && !space.serverType->isEmpty();
    pills->addWidget(new MobileStatusPill(MobileSpaceDetailController::serverTypeLabel(space.serverType), k.primary,
                                          synced ? QStringLiteral("cloud_done") : QStringLiteral("cloud_off")));
    if (hasKey)
        pills->addWidget(new MobileStatusPill(MobileSpaceHeroCard::kKeyed, k.green, QStringLiteral("key")));
    pills->addStretch(1);
    column->addLayout(pills);
    row->addLayout(column, 1);
    return box;
}

MobileSurfaceCard::Options heroOptions(const SpaceConfig &space)
{
    MobileSurfaceCard::Options options;
    options.color = MobileRole(&MobileKitStyle::primaryContainer, 0.85);
    options.padding = QMargins(18, 18, 18, 18);
    options.margin = QMargins(0, 0, 0, 8);
    options.accessibleName = space.name.value_or(MobileSpaceDetailController::kUnnamed);
    return options;
}

} // namespace

MobileSpaceHeroCard::MobileSpaceHeroCard(const SpaceConfig &space, bool hasKey, QWidget *parent)
    : MobileSurfaceCard(heroBody(space, hasKey), heroOptions(space), parent)
{
    setObjectName(QStringLiteral("mobileSpaceHeroCard"));
}

} // namespace tavrio
