/*
 * Fills a PageCardParts with literal text, badges, a meta row and form widgets, then hands it to a
 * new PageCard, so the page is a still picture of the code entry step.
 */
#include "app/widgets/debug/screenshot/mockups/account/auth_form_parts.h"
#include "app/widgets/debug/screenshot/mockups/account/meta_row.h"
#include "app/widgets/debug/screenshot/mockups/account/page_card.h"
#include "app/widgets/debug/screenshot/mockups/account/redesigned_auth_pages.h"
#include "app/widgets/debug/screenshot/mockups/account/status_badge.h"
#include "app/widgets/debug/screenshot/mockups/mockup_style.h"

namespace tavrio::account_mockup {

QWidget *buildVerifyRedesign()
{
    PageCardParts parts;
    parts.title = QStringLiteral("验证账号");
    parts.subtitle = QStringLiteral("请输入邮箱中收到的验证码");
    parts.icon = QStringLiteral("verified_user");
    parts.iconTile = MockupStyle::withOpacity(MockupStyle::kBlue, 0.15);
    parts.badges = {statusBadge(QStringLiteral("已发送"), MockupStyle::kGreen, QStringLiteral("check_circle")),
                    statusBadge(QStringLiteral("有效期 10 分钟"), MockupStyle::kOrange, QStringLiteral("timer"))};
    parts.metaRows = {metaRow(QStringLiteral("mail"), QStringLiteral("已发送至 zh***@example.com"))};
    // The 58s in the resend button is literal text with no timer behind it, so each build of the
    // page shows the same countdown.
    parts.content = {
        buildInput(QStringLiteral("请输入 6 位验证码"), QStringLiteral("key"), QStringLiteral("验证码"),
                   {.centerText = true}),
        buildButton(QStringLiteral("验证账号")),
        buildTextButton(QStringLiteral("没有收到验证码？重新发送 (58s)"), 14, Qt::AlignHCenter),
    };
    // The card is created with no parent given here, so the caller has to place it in a parent or
    // delete it.
    return new PageCard(parts);
}

} // namespace tavrio::account_mockup
