#pragma once

#include <QWidget>

namespace tavrio {

class DesktopPageWrapper;
class SkillShopBody;
class SkillShopController;

// The route "/ai/skill-shop": the shop's body in the desktop page frame under
// a breadcrumb "AI团队 / 技能商店" with global search and settings.
class SkillShopPage final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kTeamCrumb = QStringLiteral("AI团队");
    static inline const QString kTitle = QStringLiteral("技能商店");

    // Takes the controller.
    explicit SkillShopPage(SkillShopController *controller, QWidget *parent = nullptr);

    SkillShopBody *body() const { return _body; }
    DesktopPageWrapper *frame() const { return _frame; }
    QWidget *teamCrumb() const { return _teamCrumb; }

    static void registerPage();

private:
    SkillShopBody *_body;
    DesktopPageWrapper *_frame;
    QWidget *_teamCrumb = nullptr;
};

} // namespace tavrio
