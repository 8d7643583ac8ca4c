/*
 * Supplies the frame shared by list pages: a toolbar above a scrolling list, with the search
 * field, buttons and row card that go into them. searchToolbar collects its controls and lets
 * _buildToolbar lay them out; listPage then sets the finished toolbar over the rows. searchField
 * also stands alone, as the chat page uses it for its message input.
 */
#include "app/widgets/debug/screenshot/mockups/ai_team/list_page_frame.h"

#include "app/widgets/debug/screenshot/mockups/ai_team/mockup_kit.h"
#include "app/widgets/debug/screenshot/mockups/screenshot_components.h"

namespace tavrio {

using namespace mockup;

QWidget *ScreenshotComponents::_buildToolbar(QWidget *, const QList<QWidget *> &controls)
{
    const MockupStyle s = MockupStyle::current();
    MockupBox::Look look;
    look.fill = s.surface;
    look.bottomLine = MockupStyle::withOpacity(s.outlineVariant, 0.3);
    auto *bar = box(look);
    auto *layout = row(bar, {12, 10, 12, 11}, 8);
    // A null entry is a spacer, not an error: it becomes a stretch that pushes the controls after
    // it to the right.
    for (QWidget *control : controls) {
        // An explicit stretch factor is passed, taken from the control's own policy, so the search
        // field with its 1 grows into the spare width. Only vertical alignment is given, which
        // leaves the field free to fill its cell.
        if (control)
            layout->addWidget(control, control->sizePolicy().horizontalStretch(), Qt::AlignVCenter);
        else
            layout->addStretch(1);
    }
    // Holds the bar at its hinted height, so extra page height does not stretch it.
    bar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return bar;
}

namespace mockup {

QWidget *searchField(const QString &placeholder, int height, double radius, double textPixels, bool withIcon)
{
    const MockupStyle s = MockupStyle::current();
    MockupBox::Look look;
    look.fill = MockupStyle::withOpacity(s.surfaceContainerHighest, 0.4);
    look.radii = MockupBox::round(radius);
    auto *field = box(look);
    field->setAccessibleName(placeholder);
    field->setFixedHeight(height);
    // Callers rely on this stretch of 1: _buildToolbar reads it from the policy, and the chat
    // input row gets it through the layout.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHorizontalStretch(1);
    field->setSizePolicy(policy);
    // Without the icon the text starts 14 from the edge instead of 10.
    auto *layout = row(field, {withIcon ? 10 : 14, 0, 10, 0}, 6);
    if (withIcon)
        layout->addWidget(new MockupIcon(QStringLiteral("search"), 18, s.onSurfaceVariant));
    layout->addWidget(text(placeholder, textPixels, QFont::Normal, s.onSurfaceVariant, true));
    return field;
}

QWidget *addButton()
{
    const MockupStyle s = MockupStyle::current();
    auto *button = iconTile(QStringLiteral("add"), 36, 20, s.onPrimary, s.primary, 8);
    button->setAccessibleName(QStringLiteral("添加"));
    return button;
}

QWidget *storeButton()
{
    const MockupStyle s = MockupStyle::current();
    auto *button = iconTile(QStringLiteral("storefront"), 36, 20, s.onTertiaryContainer, s.tertiaryContainer, 8);
    button->setAccessibleName(QStringLiteral("技能商店"));
    return button;
}

QWidget *searchToolbar(const QString &placeholder, bool withStore)
{
    QWidget *refresh = ScreenshotComponents::_buildIconButton(nullptr, QStringLiteral("refresh"));
    refresh->setAccessibleName(QStringLiteral("刷新"));
    // List order is display order, left to right; the optional store button is appended last.
    QList<QWidget *> controls{searchField(placeholder), refresh, addButton()};
    if (withStore)
        controls << storeButton();
    return ScreenshotComponents::_buildToolbar(nullptr, controls);
}

QWidget *listPage(QWidget *toolbar, const QList<QWidget *> &rows)
{
    // The cards' shadow insets make the 8 between them.
    return page({toolbar, scrollList(rows, 0, {8, 8, 8, 8})});
}

MockupBox *rowCard(const RowCardLook &card)
{
    const MockupStyle s = MockupStyle::current();
    MockupBox::Look look;
    look.radii = MockupBox::round(card.radius);
    // A selected card swaps the opaque surface for a 6 % primary tint and takes its border width
    // from selectedBorder, which is not read otherwise. Radius and shadow are the same in both
    // states.
    if (card.selected) {
        look.fill = MockupStyle::withOpacity(s.primary, 0.06);
        look.border = MockupStyle::withOpacity(s.primary, 0.4);
        look.borderWidth = card.selectedBorder;
    } else {
        look.fill = s.surface;
        look.border = MockupStyle::withOpacity(s.outlineVariant, 0.3);
        look.borderWidth = 1;
    }
    look.shadow = MockupStyle::withOpacity(s.shadow, 0.08);
    look.shadowBlur = 4;
    look.shadowDy = 1;
    return box(look);
}

} // namespace mockup

} // namespace tavrio
