/*
 * Builds the sign-up mock-up, placing its own password note and agreement line between the shared
 * fields and the button. It gives the card neither badges nor meta rows, so the divider follows
 * the header directly. The agreement is only an icon and coloured text: it holds no state, and its
 * two titles are not links.
 */
#include "app/widgets/debug/screenshot/mockups/account/auth_form_parts.h"
#include "app/widgets/debug/screenshot/mockups/account/page_card.h"
#include "app/widgets/debug/screenshot/mockups/account/redesigned_auth_pages.h"
#include "app/widgets/debug/screenshot/mockups/mockup_style.h"
#include "app/widgets/debug/screenshot/mockups/mockup_widgets.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tavrio::account_mockup {

namespace {

// Fainter than the strength hint on the reset page, with a fill of 0.2 instead of 0.3 and no
// border.
QWidget *passwordNote(const MockupStyle &s)
{
    auto *box = new MockupBox(MockupStyle::withOpacity(s.primaryContainer, 0.2), Qt::transparent, 0, 8);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(12, 10, 12, 10);
    auto *text = mockup::text(QStringLiteral("密码应至少包含 8 个字符，建议使用字母、数字和符号的组合"), 12,
                              QFont::Normal, MockupStyle::withOpacity(s.primary, 0.8));
    // Lets the note break into lines within the card instead of demanding its full width.
    text->setWordWrap(true);
    row->addWidget(text);
    return box;
}

QWidget *agreement(const MockupStyle &s)
{
    auto *box = new MockupBox(MockupStyle::withOpacity(s.surfaceVariant, 0.4), Qt::transparent, 0, 10);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(8);
    row->addWidget(mockup::icon(QStringLiteral("check_circle_outline"), 20, s.primary));
    // The colours go into the markup as text. HexArgb writes the alpha first, so an opacity of
    // 0.55 on an opaque colour starts with about 8c; the default name() would drop the alpha and
    // make the muted words opaque.
    const QString muted = MockupStyle::withOpacity(s.onSurface, 0.55).name(QColor::HexArgb);
    // Each placeholder below occurs twice, and the single arg() call fills both places: %1 with
    // the muted colour, %2 with this one.
    const QString primary = s.primary.name(QColor::HexArgb);
    // One rich-text line so the two titles keep their place in the sentence.
    auto *line = mockup::text(QStringLiteral("<span style=\"color:%1\">我已阅读并同意 </span>"
                                             "<span style=\"color:%2; font-weight:600\">《隐私条款》</span>"
                                             "<span style=\"color:%1\"> 和 </span>"
                                             "<span style=\"color:%2; font-weight:600\">《用户协议》</span>")
                                  .arg(muted, primary),
                              13, QFont::Normal, s.onSurface);
    // Stated outright, so reading the spans as markup does not depend on the label's automatic
    // detection.
    line->setTextFormat(Qt::RichText);
    // The same sentence without tags for assistive tools; a change to the wording above has to be
    // repeated here.
    line->setAccessibleName(QStringLiteral("我已阅读并同意 《隐私条款》 和 《用户协议》"));
    row->addWidget(line, 1);
    return box;
}

} // namespace

QWidget *buildSignRedesign()
{
    const MockupStyle s = MockupStyle::current();
    PageCardParts parts;
    parts.title = QStringLiteral("创建账户");
    parts.subtitle = QStringLiteral("加入 Tavrio，开始高效管理任务");
    parts.icon = QStringLiteral("person_add");
    parts.iconTile = MockupStyle::withOpacity(MockupStyle::kGreen, 0.15);
    // The note comes straight after the password field it explains, and the agreement just before
    // the button.
    parts.content = {
        buildInput(QStringLiteral("请输入您的邮箱地址"), QStringLiteral("mail"), QStringLiteral("邮箱地址")),
        buildInput(QStringLiteral("请设置密码（至少 8 位）"), QStringLiteral("lock"), QStringLiteral("密码"),
                   {.obscure = true}),
        passwordNote(s),
        agreement(s),
        buildButton(QStringLiteral("创建账户")),
        buildFooterLink(QStringLiteral("已有账户？"), QStringLiteral("立即登录")),
    };
    return new PageCard(parts);
}

} // namespace tavrio::account_mockup
