#include "app/view/mobile/main/mobile_ai_team_page.h"

#include "app/route/app_router.h"
#include "app/view/mobile/widgets/mobile_action_tile.h"
#include "app/view/mobile/widgets/mobile_icon_box.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_section_label.h"
#include "app/view/mobile/widgets/mobile_settings_scaffold.h"
#include "app/view/mobile/widgets/mobile_surface_card.h"
#include "app/view/mobile/widgets/mobile_text.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

MobileAiTeamPage::MobileAiTeamPage(MobileAiTeamController *controller, QWidget *parent)
    : MvcView(controller, {}, parent)
{
    setObjectName(QStringLiteral("mobileAiTeamPage"));
    initialize();
}

MobileActionTile *MobileAiTeamPage::tile(const QString &title) const
{
    for (auto *t : findChildren<MobileActionTile *>())
        if (t->text() == title)
            return t;
    return nullptr;
}

void MobileAiTeamPage::build()
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPointer<MobileAiTeamPage> self(this);
    auto go = [self](void (MobileAiTeamController::*to)(QObject *)) {
        return [self, to] {
            if (self)
                (self->controller()->*to)(self.data());
        };
    };
    auto *headerRow = new QWidget;
    auto *h = new QHBoxLayout(headerRow);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(14);
    h->addWidget(
        new MobileIconBox({QStringLiteral("hub"), k.primary, MobileKitStyle::withOpacity(k.surface, 0.76), 48, 24}), 0,
        Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(
        new MobileText(QStringLiteral("协作能力中心"), MobileKitStyle::font(16, QFont::DemiBold), k.onSurface, 1));
    auto *about = new MobileText(QStringLiteral("管理员工、技能、项目和设备，让 AI 团队保持同一套工作上下文。"),
                                 MobileKitStyle::font(12), k.onSurfaceVariant, 0);
    about->setLineHeight(1.35);
    texts->addWidget(about);
    h->addLayout(texts, 1);

    auto *inner = new QWidget;
    auto *v = new QVBoxLayout(inner);
    v->setContentsMargins(10, 10, 10, 10);
    v->setSpacing(0);
    v->addWidget(new MobileSurfaceCard(headerRow, {{},
                                                   QMargins(16, 16, 16, 16),
                                                   {},
                                                   MobileKitStyle::withOpacity(k.primaryContainer, 0.70),
                                                   MobileKitStyle::withOpacity(k.primary, 0.18),
                                                   {}}));
    v->addWidget(new MobileSectionLabel(QStringLiteral("团队成员")));
    v->addWidget(new MobileActionTile(QStringLiteral("badge"), QStringLiteral("员工管理"),
                                      QStringLiteral("配置 AI 员工角色、模型和权限"),
                                      go(&MobileAiTeamController::navigateToEmployees), k.primary));
    v->addWidget(new MobileActionTile(QStringLiteral("extension"), QStringLiteral("技能管理"),
                                      QStringLiteral("管理技能、MCP 工具和可调用能力"),
                                      go(&MobileAiTeamController::navigateToSkills), k.tertiary));
    v->addWidget(new MobileSectionLabel(QStringLiteral("项目与设备")));
    v->addWidget(new MobileActionTile(QStringLiteral("folder"), QStringLiteral("项目管理"),
                                      QStringLiteral("维护团队可访问的项目配置"),
                                      go(&MobileAiTeamController::navigateToProjects), k.orange));
    v->addWidget(new MobileActionTile(QStringLiteral("devices"), QStringLiteral("设备管理"),
                                      QStringLiteral("查看局域网在线设备和连接状态"),
                                      go(&MobileAiTeamController::navigateToDevices), k.green));
    v->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(inner);
    scroll->viewport()->setAutoFillBackground(false);
    inner->setAutoFillBackground(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new MobileSettingsScaffold({kTitle, scroll, {}, nullptr, [] { Routes::webRouter().pop(); }}));
}

} // namespace tavrio
