/*
 * Builds the inert form pieces that the account mock-ups stack as their content. Each function
 * takes its colours from the current style at the time of the call and returns a widget without a
 * parent, so the caller has to put it into a layout or delete it. The pieces share no state and
 * can be built in any order.
 */
#include "app/widgets/debug/screenshot/mockups/account/auth_form_parts.h"

#include "app/widgets/debug/screenshot/mockups/mockup_style.h"
#include "app/widgets/debug/screenshot/mockups/mockup_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tavrio::account_mockup {

QWidget *buildInput(const QString &hint, const QString &icon, const QString &label, InputFlags flags)
{
    const MockupStyle s = MockupStyle::current();
    auto *block = new QWidget;
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // The field starts empty, so an obscured one looks like any other.
    (void)flags.obscure;
    column->addWidget(mockup::text(label, 14, QFont::DemiBold, s.onSurface));

    auto *field = new MockupBox(MockupStyle::withOpacity(s.surfaceContainerHighest, 0.5), s.outlineVariant, 1, 10);
    field->setFixedHeight(44);
    // The visible label is a separate widget above the box, so the box needs the name itself for
    // assistive tools.
    field->setAccessibleName(label);
    auto *row = new QHBoxLayout(field);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(10);
    const QColor muted = MockupStyle::withOpacity(s.onSurface, 0.5);
    row->addWidget(mockup::icon(icon, 20, muted));
    auto *hintText = mockup::text(hint, 14, QFont::Normal, muted);
    hintText->setAlignment(flags.centerText ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
    // The hint takes all the spare width, so its alignment works across the field and not just
    // around its own text.
    row->addWidget(hintText, 1);
    if (flags.centerText)
        row->addSpacing(20); // balances the icon so the hint sits in the middle
    column->addWidget(field);
    return block;
}

QWidget *buildButton(const QString &label)
{
    const MockupStyle s = MockupStyle::current();
    auto *button = new MockupBox(s.primary, Qt::transparent, 0, 10);
    button->setFixedHeight(48);
    // A label may be spaced out for its looks: "登  录" keeps its two spaces on screen, while
    // simplified() reduces them to one for the accessible name.
    button->setAccessibleName(label.simplified());
    auto *row = new QHBoxLayout(button);
    row->setContentsMargins(0, 0, 0, 0);
    auto *text = mockup::text(label, 16, QFont::Bold, s.onPrimary);
    text->setAlignment(Qt::AlignCenter);
    row->addWidget(text);
    return button;
}

QWidget *buildFooterLink(const QString &question, const QString &action)
{
    const MockupStyle s = MockupStyle::current();
    auto *line = new QWidget;
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 4, 0, 0);
    row->setSpacing(2);
    // The equal stretches before and after the two texts keep the pair centred at any width.
    row->addStretch(1);
    row->addWidget(mockup::text(question, 14, QFont::Normal, MockupStyle::withOpacity(s.onSurface, 0.55)));
    row->addWidget(mockup::text(action, 14, QFont::DemiBold, s.primary));
    row->addStretch(1);
    return line;
}

QWidget *buildTextButton(const QString &label, double pixels, Qt::Alignment alignment)
{
    auto *text = mockup::text(label, pixels, QFont::Medium, MockupStyle::current().primary);
    // Callers pass only the horizontal side, since vertical centring is added here.
    text->setAlignment(alignment | Qt::AlignVCenter);
    text->setAccessibleName(label);
    text->setContentsMargins(8, 6, 8, 6);
    return text;
}

} // namespace tavrio::account_mockup
