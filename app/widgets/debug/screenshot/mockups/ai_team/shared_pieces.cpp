/*
 * Builds the icon button, the avatar and the chat bubble from the kit's boxes, rows and texts.
 * None of them reads its context argument. The avatar and the icon button come back as the piece
 * itself, but the bubble comes back inside a line widget that holds it to one side, so a caller
 * stacks the lines rather than the bubbles.
 */
#include "app/widgets/debug/screenshot/mockups/ai_team/mockup_kit.h"
#include "app/widgets/debug/screenshot/mockups/screenshot_components.h"

namespace tavrio {

using namespace mockup;

QWidget *ScreenshotComponents::_buildIconButton(QWidget *, const QString &icon)
{
    const MockupStyle s = MockupStyle::current();
    auto *button = iconTile(icon, 36, 20, s.onSurfaceVariant, s.surfaceContainerHighest, 8);
    // The glyph name is only a starting value; the device list replaces it with a readable label.
    button->setAccessibleName(icon);
    return button;
}

QWidget *ScreenshotComponents::_buildAvatar(QWidget *, const QString &name, QColor colour, int radius, int letterSize)
{
    MockupBox::Look look;
    look.fill = fixed(colour.rgb(), 0.12);
    look.radii = MockupBox::round(radius);
    auto *avatar = box(look);
    // A side of twice the corner radius makes the box a circle: radius 20 gives 40 by 40.
    avatar->setFixedSize(2 * radius, 2 * radius);
    avatar->setAccessibleName(name);
    // The first UTF-16 code unit, as the sample names are all in the basic plane.
    MockupText::Look letter;
    letter.font = MockupStyle::font(letterSize, QFont::DemiBold);
    letter.colour = colour;
    letter.align = Qt::AlignCenter;
    auto *layout = row(avatar);
    // An empty name gives an empty text, so the circle is drawn without a letter.
    layout->addWidget(text(name.left(1), letter));
    return avatar;
}

QWidget *ScreenshotComponents::_buildChatBubble(QWidget *, const QString &message, bool isUser)
{
    const MockupStyle s = MockupStyle::current();
    constexpr int kMaxWidth = 380;
    constexpr int kPadH = 14;
    constexpr int kPadV = 10;
    MockupBox::Look look;
    // The lower corner on the sender's side is the sharp one.
    look.radii = isUser ? std::array<double, 4>{12, 12, 4, 12} : std::array<double, 4>{12, 12, 12, 4};
    if (isUser) {
        look.fill = fixed(kAccent);
        look.fillEnd = fixed(kBlue);
    } else {
        look.fill = s.surface;
        look.border = MockupStyle::withOpacity(s.outlineVariant, 0.3);
        look.borderWidth = 1;
        look.shadow = MockupStyle::withOpacity(s.shadow, 0.08);
        look.shadowBlur = 4;
        look.shadowDy = 1;
    }
    auto *bubble = box(look);
    MockupText::Look body;
    body.font = MockupStyle::font(14);
    body.colour = isUser ? s.onPrimary : s.onSurface;
    body.wrap = true;
    body.lineHeight = 1.5;
    body.align = Qt::AlignLeft | Qt::AlignTop;
    auto *label = text(message, body);
    const QMargins inset = bubble->contentsMargins();
    // The label's limit leaves out the padding and the box's own margins, so text and padding fit
    // in the 380 together. With no box margins it is 380 - 28 = 352, and longer text wraps there.
    label->setMaximumWidth(kMaxWidth - 2 * kPadH - inset.left() - inset.right());
    row(bubble, {kPadH, kPadV, kPadH, kPadV})->addWidget(label);
    bubble->setMaximumWidth(kMaxWidth);
    // Maximum lets the bubble shrink but not grow past its hint, so a short message stays a narrow
    // bubble.
    bubble->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);

    // The bubble on its sender's side of the line.
    auto *line = new QWidget;
    auto *layout = row(line);
    // Free width before the bubble moves the user's message to the right; free width after it
    // keeps a reply at the left.
    if (isUser)
        layout->addStretch(1);
    layout->addWidget(bubble);
    if (!isUser)
        layout->addStretch(1);
    return line;
}

} // namespace tavrio
