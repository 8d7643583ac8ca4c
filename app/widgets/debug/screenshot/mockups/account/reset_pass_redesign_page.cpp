/*
 * Builds the password-reset mock-up: a code field, a new-password field, a strength hint and the
 * button, framed by PageCard. The strength shown is fixed text and is not worked out from any
 * input. The style read here serves only the hint box, as the shared pieces read it for
 * themselves.
 */
#include "app/widgets/debug/screenshot/mockups/account/auth_form_parts.h"
#include "app/widgets/debug/screenshot/mockups/account/page_card.h"
#include "app/widgets/debug/screenshot/mockups/account/redesigned_auth_pages.h"
#include "app/widgets/debug/screenshot/mockups/account/status_badge.h"
#include "app/widgets/debug/screenshot/mockups/mockup_style.h"
#include "app/widgets/debug/screenshot/mockups/mockup_widgets.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tavrio::account_mockup {

namespace {

// Fill and border use the same colour at 0.3 and 0.4 opacity, so the edge is only slightly
// stronger than the inside.
QWidget *strengthHint(const MockupStyle &s)
{
    auto *box = new MockupBox(MockupStyle::withOpacity(s.primaryContainer, 0.3),
                              MockupStyle::withOpacity(s.primaryContainer, 0.4), 1, 8);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(8);
    // Top alignment keeps the icon beside the first line when the text wraps.
    row->addWidget(mockup::icon(QStringLiteral("checklist"), 18, s.primary), 0, Qt::AlignTop);
    auto *text = mockup::text(QStringLiteral("密码强度：中  |  至少 8 个字符，包含字母、数字和符号"), 12, QFont::Normal,
                              s.onSurface);
    // A 480-wide card leaves 422 for this box after its 1-pixel edges and margins of 28.
    // Unwrapped, the sentence would demand its full width, and the card has no horizontal scroll
    // bar to reach the rest.
    text->setWordWrap(true);
    row->addWidget(text, 1);
    return box;
}

} // namespace

QWidget *buildResetPassRedesign()
{
    const MockupStyle s = MockupStyle::current();
    PageCardParts parts;
    parts.title = QStringLiteral("重置密码");
    parts.subtitle = QStringLiteral("请输入验证码并设置新密码");
    parts.icon = QStringLiteral("lock_reset");
    // Sets this tile apart from the forgotten-password page, which uses the same icon on orange.
    parts.iconTile = MockupStyle::withOpacity(MockupStyle::kRed, 0.15);
    parts.badges = {statusBadge(QStringLiteral("步骤 2/2"), MockupStyle::kBlue, QStringLiteral("looks_two")),
                    statusBadge(QStringLiteral("密码强度要求"), MockupStyle::kOrange, QStringLiteral("info"))};
    // Only the code field centres its hint; the password hint stays at the left.
    parts.content = {
        buildInput(QStringLiteral("请输入邮箱中收到的验证码"), QStringLiteral("key"), QStringLiteral("验证码"),
                   {.centerText = true}),
        buildInput(QStringLiteral("请输入新的账户密码（至少 8 位）"), QStringLiteral("lock"), QStringLiteral("新密码"),
                   {.obscure = true}),
        strengthHint(s),
        buildButton(QStringLiteral("确认重置")),
        buildFooterLink(QStringLiteral("想起密码了？"), QStringLiteral("返回登录")),
    };
    return new PageCard(parts);
}

} // namespace tavrio::account_mockup
