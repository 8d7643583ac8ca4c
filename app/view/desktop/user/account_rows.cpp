/*
 * Builds the small widgets that account views are put together from. The info and action rows are
 * composed from the glyph and text helpers, with colours taken from the layout tokens current at
 * the call. The widgets are created without a parent, so the caller has to place them in a layout
 * or otherwise own them.
 */
#include "app/view/desktop/user/account_rows.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/user/account_card.h"
#include "app/view/desktop/user/account_form.h"
#include "app/view/desktop/user/desktop_user_colors.h"
#include "app/widgets/desktop/desktop_kit_style.h"
#include "app/widgets/dialog/styled_push_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tavrio {

QLabel *accountGlyph(const QString &glyph, int size, const QColor &color)
{
    // The label's text is the glyph's name, such as "chevron_right"; it is the icon font that
    // turns it into a picture.
    auto *label = new QLabel(glyph);
    QFont font(desktop_kit::kIconFamily);
    font.setPixelSize(size);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    // The box is four pixels larger than the font size each way, so an 18 pixel glyph takes 22 by
    // 22 whatever its shape.
    label->setFixedSize(size + 4, size + 4);
    label->setAlignment(Qt::AlignCenter);
    label->setAccessibleName(QString());
    return label;
}

QLabel *accountText(const QString &text, int pixelSize, bool bold, const QColor &color)
{
    auto *label = new QLabel(text);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

QWidget *accountInfoRow(const QString &label, const QString &value, int labelWidth, const QString &emptyText)
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    line->setSpacing(8);
    auto *caption = accountText(label, 13, false, tokens.mutedColor());
    // A fixed caption width lets the values of stacked rows start at the same x; the value takes
    // the rest of the line and wraps there.
    caption->setFixedWidth(labelWidth);
    line->addWidget(caption);
    // Only a zero-length value counts as empty; one made of spaces is shown as it is, in the
    // normal text colour.
    const bool empty = value.isEmpty();
    auto *text = accountText(empty ? emptyText : value, 13, false, empty ? tokens.faintColor() : tokens.textColor());
    text->setObjectName(QStringLiteral("accountValue"));
    // The value is announced under its caption, since its own text doesn't tell which field it
    // belongs to.
    text->setAccessibleName(label);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setWordWrap(true);
    line->addWidget(text, 1);
    return row;
}

AccountCard *accountActionRow(const QString &icon, const QString &text, std::function<void()> onTap)
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *card = new AccountCard;
    card->setAccessibleName(text);
    card->column()->setContentsMargins(12, 10, 12, 10);
    auto *line = new QHBoxLayout;
    line->setSpacing(10);
    line->addWidget(accountGlyph(icon, 18, tokens.primaryStrongColor()));
    line->addWidget(accountText(text, 14, false, tokens.textColor()), 1);
    line->addWidget(accountGlyph(QStringLiteral("chevron_right"), 18, tokens.faintColor()));
    card->column()->addLayout(line);
    card->setOnTap(std::move(onTap));
    return card;
}

namespace {

// Starts from the danger button style and replaces its background and overlay. The lambdas capture
// colours by value, so they don't depend on `tokens` after the return.
ButtonStyle logoutStyle(const DesktopLayoutTokens &tokens)
{
    ButtonStyle style = tokens.dangerButtonStyle();
    const QColor soft = DesktopUserColors::dangerSoft(tokens);
    const QColor danger = tokens.errorColor();
    style.background = [soft](const ControlState &) -> std::optional<QColor> { return soft; };
    style.overlay = [danger](const ControlState &st) -> std::optional<QColor> {
        QColor c = danger;
        // Pressed is tested first because a pressed button is usually hovered too: both together
        // give 0.2, hover or focus alone 0.1, none of them no overlay.
        if (st.pressed) {
            c.setAlphaF(0.2);
            return c;
        }
        if (st.hovered || st.focused) {
            c.setAlphaF(0.1);
            return c;
        }
        return std::nullopt;
    };
    // The captured colours are fixed copies, so a style for other tokens must be built anew; going
    // through this same function gives the new style its own hook as well.
    style.rederive = Rederive<ButtonStyle>([](const DesktopLayoutTokens &t) { return logoutStyle(t); });
    return style;
}

} // namespace

QPushButton *accountLogoutButton(int height)
{
    const auto &tokens = DesktopLayoutTokens::current();
    const QString text = QStringLiteral("退出登录");
    auto *button = new StyledPushButton(text, logoutStyle(tokens));
    button->setIcon(AccountForm::glyphIcon(QStringLiteral("logout"), tokens.errorColor()));
    button->setAccessibleName(text);
    button->setFixedHeight(height);
    return button;
}

} // namespace tavrio
