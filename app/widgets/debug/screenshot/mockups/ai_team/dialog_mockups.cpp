/*
 * Draws the two creation dialogs as still pictures through one shared frame. Each public builder
 * supplies a card width, a title, a list of fields and a button caption; dialogFrame turns them
 * into a card over a dimmed backdrop and calls fieldBox for each field. The order of the list is
 * the order on the card.
 */
#include "app/widgets/debug/screenshot/mockups/ai_team/mockup_kit.h"
#include "app/widgets/debug/screenshot/mockups/screenshot_components.h"

namespace tavrio {

using namespace mockup;

namespace {

struct Field
{
    QString label;
    QString content;
    bool selector = false; // a chosen value with chevrons, else an empty field's hint
};

// Draws only the box; the visible label above it comes from dialogFrame, and here the label serves
// as the accessible name. A selector's content is shown at full strength with chevrons, a hint at
// 60 % without them.
QWidget *fieldBox(const Field &field)
{
    const MockupStyle s = MockupStyle::current();
    MockupBox::Look look;
    look.fill = MockupStyle::withOpacity(s.surfaceContainerHighest, 0.3);
    look.border = MockupStyle::withOpacity(s.outlineVariant, 0.8);
    look.borderWidth = 1;
    look.radii = MockupBox::round(8);
    auto *shape = box(look);
    shape->setFixedHeight(42);
    shape->setAccessibleName(field.label);
    auto *layout = row(shape, {12, 0, 10, 0}, 6);
    layout->addWidget(text(field.content, 14, QFont::Normal,
                           field.selector ? s.onSurface : MockupStyle::withOpacity(s.onSurface, 0.6), true));
    if (field.selector)
        layout->addWidget(new MockupIcon(QStringLiteral("unfold_more"), 20, s.onSurfaceVariant));
    return shape;
}

// The backdrop with the card centred on it: title and close, the fields, the button.
QWidget *dialogFrame(int cardWidth, const QString &title, const QList<Field> &fields, const QString &button)
{
    const MockupStyle s = MockupStyle::current();
    MockupBox::Look backdropLook;
    // QColor takes an integer alpha, so the added 0.5 rounds: 0.3 * 255 + 0.5 is 77, where plain
    // truncation would give 76.
    backdropLook.fill = QColor(0, 0, 0, int(0.3 * 255 + 0.5));
    auto *backdrop = box(backdropLook);

    MockupBox::Look cardLook;
    cardLook.fill = s.surface;
    cardLook.radii = MockupBox::round(16);
    cardLook.shadow = MockupStyle::withOpacity(s.shadow, 0.2);
    cardLook.shadowBlur = 12;
    cardLook.shadowDy = 4;
    auto *card = box(cardLook);
    card->setAccessibleName(title);
    // cardWidth means the area inside the contents margins, so these are added on both sides. With
    // margins of 12 left and right, a width of 440 would be fixed at 464.
    const QMargins inset = card->contentsMargins();
    card->setFixedWidth(cardWidth + inset.left() + inset.right());
    card->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Maximum);
    auto *layout = column(card, {24, 20, 24, 24}, 0);

    auto *head = new QWidget;
    auto *headRow = row(head, {}, 8);
    headRow->addWidget(text(title, 18, QFont::DemiBold, s.onSurface, true));
    auto *close = iconTile(QStringLiteral("close"), 28, 18, s.onSurfaceVariant, QColor(Qt::transparent), 6);
    close->setAccessibleName(QStringLiteral("关闭"));
    headRow->addWidget(close);
    layout->addWidget(head);
    layout->addSpacing(16);

    for (const Field &field : fields) {
        layout->addWidget(text(field.label, 13, QFont::Medium, s.onSurface));
        layout->addSpacing(6);
        layout->addWidget(fieldBox(field));
        layout->addSpacing(14);
    }
    // Adds to the 14 already placed after the last field, so the button sits 20 below it.
    layout->addSpacing(6);
    MockupBox::Look buttonLook;
    buttonLook.fill = s.primary;
    buttonLook.radii = MockupBox::round(10);
    auto *primary = box(buttonLook);
    primary->setFixedHeight(44);
    primary->setAccessibleName(button);
    MockupText::Look caption;
    caption.font = MockupStyle::font(15, QFont::DemiBold);
    caption.colour = s.onPrimary;
    caption.align = Qt::AlignCenter;
    row(primary)->addWidget(text(button, caption));
    layout->addWidget(primary);

    // The alignment keeps the card at its own size in the centre; without it the layout would hand
    // the card the whole cell.
    row(backdrop)->addWidget(card, 0, Qt::AlignCenter);
    return backdrop;
}

} // namespace

QWidget *ScreenshotComponents::_buildCreateEmployeeDialog(QWidget *)
{
    // Fields that give two values keep selector at false and show a hint; the two with a third
    // value are drawn as chosen values.
    return dialogFrame(440, QStringLiteral("创建AI员工"),
                       {{QStringLiteral("名称 *"), QStringLiteral("例如：代码助手")},
                        {QStringLiteral("描述"), QStringLiteral("说明这个员工的职责")},
                        {QStringLiteral("AI模型"), QStringLiteral("默认模型（GPT-4o）"), true},
                        {QStringLiteral("分配设备"), QStringLiteral("自动分配"), true}},
                       QStringLiteral("创建"));
}

QWidget *ScreenshotComponents::_buildCreateProjectDialog(QWidget *)
{
    return dialogFrame(400, QStringLiteral("创建项目"),
                       {{QStringLiteral("项目名称 *"), QStringLiteral("输入项目名称")},
                        {QStringLiteral("项目描述"), QStringLiteral("输入项目描述")}},
                       QStringLiteral("保存"));
}

} // namespace tavrio
