/*
 * Builds the login mock-up: texts, badges, meta rows and form pieces are collected in a
 * PageCardParts, and PageCard arranges them. No tile colour is set, so the icon tile falls back to
 * the primary container. The widgets have no parent until the card's constructor adopts them.
 */
#include "app/widgets/debug/screenshot/mockups/account/auth_form_parts.h"
#include "app/widgets/debug/screenshot/mockups/account/meta_row.h"
#include "app/widgets/debug/screenshot/mockups/account/page_card.h"
#include "app/widgets/debug/screenshot/mockups/account/redesigned_auth_pages.h"
#include "app/widgets/debug/screenshot/mockups/account/status_badge.h"
#include "app/widgets/debug/screenshot/mockups/mockup_style.h"
#include "app/widgets/debug/screenshot/mockups/mockup_widgets.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tavrio::account_mockup {

namespace {

// The server chip stands beside the badges but is not one of them.
QWidget *serverChip(const MockupStyle &s)
{
    // Without a border and with a radius of 8, the chip differs from the badges, which have a
    // 1-wide border and a radius of 10.
    auto *chip = new MockupBox(MockupStyle::withOpacity(s.secondaryContainer, 0.4), Qt::transparent, 0, 8);
    auto *row = new QHBoxLayout(chip);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(4);
    row->addWidget(mockup::icon(QStringLiteral("dns"), 13, s.onSecondaryContainer));
    row->addWidget(mockup::text(QStringLiteral("官方服务器"), 11, QFont::Normal, s.onSecondaryContainer));
    // Must come after the icon and text are added, or the size hint would cover little more than
    // the margins. The fixed size keeps the surrounding layout from stretching the chip.
    chip->setFixedSize(chip->sizeHint());
    return chip;
}

} // namespace

QWidget *buildLoginRedesign()
{
    const MockupStyle s = MockupStyle::current();
    PageCardParts parts;
    parts.title = QStringLiteral("登录 Tavrio");
    parts.subtitle = QStringLiteral("欢迎回来，请输入您的账户信息");
    parts.icon = QStringLiteral("login");
    // The card accepts any widgets in this list, so the chip can share the badges' row.
    parts.badges = {statusBadge(QStringLiteral("安全连接"), MockupStyle::kGreen, QStringLiteral("shield")),
                    statusBadge(QStringLiteral("v2.4.1"), MockupStyle::kBlue), serverChip(s)};
    parts.metaRows = {metaRow(QStringLiteral("public"), QStringLiteral("cloud.tavrio.app")),
                      metaRow(QStringLiteral("verified_user"), QStringLiteral("端到端加密"))};
    // The obscure flag has no visible effect, because the password field shows only its hint.
    parts.content = {
        buildInput(QStringLiteral("请输入您的邮箱地址"), QStringLiteral("mail"), QStringLiteral("邮箱地址")),
        buildInput(QStringLiteral("请输入密码"), QStringLiteral("lock"), QStringLiteral("密码"), {.obscure = true}),
        buildTextButton(QStringLiteral("忘记密码？"), 13, Qt::AlignRight),
        buildButton(QStringLiteral("登  录")),
        buildFooterLink(QStringLiteral("还没有账号？"), QStringLiteral("立即注册")),
    };
    return new PageCard(parts);
}

} // namespace tavrio::account_mockup
