#pragma once

#include "app/view/mobile/user/welcome/mobile_user_welcome_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

class QScrollArea;

namespace tavrio {

class MobileThemeButton;

// The first-run page: logo, greeting, a card on what a space is, and the
// button that starts the space-creation wizard.
class MobileUserWelcomeView final : public ui_kit::MvcView<MobileUserWelcomeController>
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("欢迎使用 Tavrio");
    static inline const QString kSubtitle = QStringLiteral("开始您的学习工作创作之旅~");
    static inline const QString kCardTitle = QStringLiteral("创建您的工作空间");
    static inline const QString kCardLine1 = QStringLiteral("工作空间是您存储和管理所有内容的地方");
    static inline const QString kCardLine2 = QStringLiteral("创建后即可开始使用");
    static inline const QString kCreate = QStringLiteral("创建空间");

    explicit MobileUserWelcomeView(MobileUserWelcomeController *controller, QWidget *parent = nullptr);

    MobileThemeButton *createButton() const { return _create; }
    QScrollArea *body() const { return _scroll; }

protected:
    void build() override;

private:
    MobileThemeButton *_create = nullptr;
    QScrollArea *_scroll = nullptr;
};

} // namespace tavrio
