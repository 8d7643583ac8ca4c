#pragma once

#include "app/view/mobile/main/mobile_ai_team_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

namespace tavrio {

class MobileActionTile;

// "AI 团队": the hub leading to employees, skills, projects and devices.
class MobileAiTeamPage final : public ui_kit::MvcView<MobileAiTeamController>
{
    Q_OBJECT

public:
    explicit MobileAiTeamPage(MobileAiTeamController *controller, QWidget *parent = nullptr);

    MobileActionTile *tile(const QString &title) const;

    static inline const QString kTitle = QStringLiteral("AI 团队");

protected:
    void build() override;
};

} // namespace tavrio
