/*
 * Registers the account mock-ups from a local table whose rows pair a name and description with a
 * height and a builder. The loop turns each row into a registry entry with the common card width.
 * It passes the builders on without calling them itself.
 */
#include "app/widgets/debug/screenshot/mockups/account/redesigned_auth_pages.h"

#include "app/widgets/debug/screenshot/mockups/account/page_card.h"
#include "app/widgets/debug/screenshot/screenshot_registry.h"

namespace tavrio {

void registerRedesignedAuthPages()
{
    using namespace account_mockup;
    struct Page
    {
        const char *name;
        QString description;
        double height;
        QWidget *(*build)();
    };
    const Page pages[] = {
        {"login_redesign", QStringLiteral("登录页 - 任务详情设计风格"), 780, &buildLoginRedesign},
        {"verify_redesign", QStringLiteral("验证码页 - 任务详情设计风格"), 720, &buildVerifyRedesign},
        {"forgot_pass_redesign", QStringLiteral("忘记密码页 - 任务详情设计风格"), 680, &buildForgotPassRedesign},
        {"reset_pass_redesign", QStringLiteral("重置密码页 - 任务详情设计风格"), 780, &buildResetPassRedesign},
        {"sign_redesign", QStringLiteral("注册页 - 任务详情设计风格"), 820, &buildSignRedesign},
    };
    for (const Page &page : pages) {
        // Copied so that the lambda holds the function pointer by value: the table ends with this
        // function, and a reference to its row would dangle in a later call.
        auto build = page.build;
        ScreenshotRegistry::registerComponent(
            QString::fromLatin1(page.name),
            {page.description, double(PageCard::kWidth), page.height, [build](QWidget *) { return build(); }});
    }
}

} // namespace tavrio
