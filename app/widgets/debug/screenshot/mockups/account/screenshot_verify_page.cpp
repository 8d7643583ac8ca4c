/*
 * Draws a verification form as a static panel and registers it under a fixed name and size.
 * Registration passes on the builder, and the panel takes its colours from the style that is
 * current when the builder runs. Unlike the redesigned account cards it does not use PageCard and
 * has no scroll area, so the whole form has to fit the registered height.
 */
#include "app/widgets/debug/screenshot/mockups/account/screenshot_verify_page.h"

#include "app/widgets/debug/screenshot/mockups/mockup_style.h"
#include "app/widgets/debug/screenshot/mockups/mockup_widgets.h"
#include "app/widgets/debug/screenshot/screenshot_registry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// Drawn as text already entered, where the shared buildInput would show a muted hint.
const QString kSampleCode = QStringLiteral("428517");

QWidget *codeField(const MockupStyle &s)
{
    auto *field = new MockupBox(MockupStyle::withOpacity(s.surfaceContainerHighest, 0.5), s.outlineVariant, 1, 12);
    field->setFixedHeight(54);
    // Repeats the heading that buildVerifyPage places above the field, since that label is not
    // tied to this box.
    field->setAccessibleName(QStringLiteral("验证码"));
    auto *row = new QHBoxLayout(field);
    row->setContentsMargins(14, 0, 14, 0);
    row->setSpacing(10);
    row->addWidget(mockup::icon(QStringLiteral("key"), 22, MockupStyle::withOpacity(s.onSurface, 0.6)));
    auto *code = mockup::text(kSampleCode, 16, QFont::Normal, s.onSurface);
    code->setAlignment(Qt::AlignCenter);
    // The stretch gives the code all the spare width, so it is centred in the field and not just
    // in its own text.
    row->addWidget(code, 1);
    row->addSpacing(22); // keeps the code centred against the icon
    return field;
}

// Slightly larger than the shared buildButton: 52 high with text of 18, against 48 and 16.
QWidget *verifyButton(const MockupStyle &s)
{
    auto *button = new MockupBox(s.primary, Qt::transparent, 0, 12);
    button->setFixedHeight(52);
    button->setAccessibleName(QStringLiteral("验证账号"));
    auto *row = new QHBoxLayout(button);
    row->setContentsMargins(0, 0, 0, 0);
    auto *label = mockup::text(QStringLiteral("验证账号"), 18, QFont::Bold, s.onPrimary);
    label->setAlignment(Qt::AlignCenter);
    row->addWidget(label);
    return button;
}

} // namespace

void ScreenshotVerifyPage::registerComponent()
{
    // The size goes into the entry with the builder, so the constants in the header are the place
    // to change it.
    ScreenshotRegistry::registerComponent(
        QStringLiteral("verify_page_desktop"),
        {QStringLiteral("桌面端验证码页面 - 验证账号表单"), kWidth, kHeight, &ScreenshotVerifyPage::buildVerifyPage});
}

// The argument is ignored and the panel is returned without a parent, so the caller has to take
// ownership.
QWidget *ScreenshotVerifyPage::buildVerifyPage(QWidget *)
{
    const MockupStyle s = MockupStyle::current();
    auto *panel = new MockupBox(s.surface, Qt::transparent, 0, 12);
    auto *column = new QVBoxLayout(panel);
    // At the registered width of 500, these margins leave 436 for the content.
    column->setContentsMargins(32, 32, 32, 32);
    // With no default spacing, each gap is just the addSpacing between two widgets: 8 from title
    // to subtitle, 36 from subtitle to the field's heading.
    column->setSpacing(0);

    // A scheme always carries a primary container; the primary colour stands in for a blank one.
    const QColor tileColour = s.primaryContainer.isValid() ? s.primaryContainer : s.primary;
    auto *tile = new MockupBox(tileColour, Qt::transparent, 0, 16);
    // An icon of 48 centred in 80 leaves 16 on each side.
    tile->setFixedSize(80, 80);
    auto *tileLayout = new QVBoxLayout(tile);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    tileLayout->addWidget(mockup::icon(QStringLiteral("verified_user"), 48, s.primary), 0, Qt::AlignCenter);
    column->addWidget(tile, 0, Qt::AlignHCenter);
    column->addSpacing(24);

    auto *title = mockup::text(QStringLiteral("验证账号"), 32, QFont::Bold, s.onSurface);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    column->addSpacing(8);
    auto *line = mockup::text(QStringLiteral("请输入邮箱中收到的验证码以完成验证"), 16, QFont::Normal,
                              MockupStyle::withOpacity(s.onSurface, 0.6));
    line->setAlignment(Qt::AlignCenter);
    column->addWidget(line);
    column->addSpacing(36);

    column->addWidget(mockup::text(QStringLiteral("验证码"), 16, QFont::Medium, s.onSurface));
    column->addSpacing(8);
    column->addWidget(codeField(s));
    column->addSpacing(28);
    column->addWidget(verifyButton(s));
    column->addSpacing(16);

    auto *resend = mockup::text(QStringLiteral("没有收到验证码？重新发送"), 16, QFont::Normal, s.primary);
    resend->setAlignment(Qt::AlignCenter);
    // Taken from the label itself, so the two stay alike when the wording changes.
    resend->setAccessibleName(resend->text());
    column->addWidget(resend);
    // Absorbs the height left over, so the gaps above keep their set sizes.
    column->addStretch(1);
    return panel;
}

} // namespace tavrio
