/*
 * Builds the forgotten-password mock-up by filling a PageCardParts and handing it to a PageCard.
 * The badges and form pieces start without a parent and become part of the card when its
 * constructor adds them to its layouts. No meta rows are given, so the card leaves that row out.
 */
#include "app/widgets/debug/screenshot/mockups/account/auth_form_parts.h"
#include "app/widgets/debug/screenshot/mockups/account/page_card.h"
#include "app/widgets/debug/screenshot/mockups/account/redesigned_auth_pages.h"
#include "app/widgets/debug/screenshot/mockups/account/status_badge.h"
#include "app/widgets/debug/screenshot/mockups/mockup_style.h"

namespace tavrio::account_mockup {

QWidget *buildForgotPassRedesign()
{
    PageCardParts parts;
    parts.title = QStringLiteral("忘记密码");
    parts.subtitle = QStringLiteral("请输入您的邮箱地址以接收重置链接");
    parts.icon = QStringLiteral("lock_reset");
    // Replaces the card's default tile colour; the icon on it is still drawn in the primary
    // colour.
    parts.iconTile = MockupStyle::withOpacity(MockupStyle::kOrange, 0.15);
    parts.badges = {statusBadge(QStringLiteral("密码重置"), MockupStyle::kOrange, QStringLiteral("restart_alt")),
                    statusBadge(QStringLiteral("安全验证"), MockupStyle::kBlue, QStringLiteral("security"))};
    // List order is the order from top to bottom.
    parts.content = {
        buildInput(QStringLiteral("请输入您注册时使用的邮箱"), QStringLiteral("mail"), QStringLiteral("邮箱地址")),
        buildButton(QStringLiteral("发送重置链接")),
        buildFooterLink(QStringLiteral("想起密码了？"), QStringLiteral("返回登录")),
    };
    return new PageCard(parts);
}

} // namespace tavrio::account_mockup
