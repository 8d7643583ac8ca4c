/*
 * Draws one link set as a clickable card and turns input on it into signals carrying the card's
 * own copy of the set. A left click, Return, Enter or Space picks it; the menu's choice goes to
 * the callback from setMenuChoice or, without one, to choose. The menu button is a child widget
 * placed by resizeEvent; the rest is painted in paintEvent, from texts the card controller
 * prepares.
 */
#include "app/view/desktop/search/link_set_list/zolt_link_set_card.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/doc/doc_tree_styles.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_kit_style.h"
#include "ui_kit/popup/drop_menu_widget.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace tavrio {

namespace {

// Shared by resizeEvent, which places the menu button, and paintEvent, which leaves room for it.
constexpr int kPadding = 14;
constexpr int kIconBox = 30;
constexpr int kMenuButton = 28;

} // namespace

ZoltLinkSetCard::ZoltLinkSetCard(cloud_client::ZoltLinkSet linkSet, QWidget *parent)
    : QWidget(parent), _controller(std::move(linkSet))
{
    setCursor(Qt::PointingHandCursor);
    // Lets Tab and clicks focus the card, which keyPressEvent and the focus border rely on.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(_controller.title());
    const auto &t = DesktopLayoutTokens::current();
    _more = new DesktopIconButton(QStringLiteral("more_horiz"), 18, t.iconButtonStyle(), kMore, this);
    _more->setFixedSize(kMenuButton, kMenuButton);
    connect(_more, &QAbstractButton::clicked, this, &ZoltLinkSetCard::openMenu);
}

void ZoltLinkSetCard::choose(const QString &value)
{
    // Any other value does nothing.
    if (value == QLatin1String("edit"))
        Q_EMIT editRequested(_controller.linkSet());
    else if (value == QLatin1String("delete"))
        Q_EMIT deleteRequested(_controller.linkSet());
}

void ZoltLinkSetCard::openMenu()
{
    // The actions copy the callback and hold the card weakly, since they can outlive it: with a
    // callback the choice still arrives after the card is gone, without one it is dropped.
    QPointer<ZoltLinkSetCard> self(this);
    auto act = [self, choice = _menuChoice](QString value) {
        return [self, choice, value] {
            if (choice)
                choice(value);
            else if (self)
                self->choose(value);
        };
    };
    std::vector<ui_kit::DropMenu> entries;
    entries.push_back(doc_tree_style::menuEntry(kEdit, QStringLiteral("edit"), act(QStringLiteral("edit"))));
    entries.push_back(
        doc_tree_style::menuEntry(kDelete, QStringLiteral("delete"), act(QStringLiteral("delete")), true));
    ui_kit::DropMenuOptions options;
    options.width = 140;
    options.itemHeight = 36;
    options.alignment = ui_kit::Alignment::bottomLeft();
    // -112 is 28 - 140, the button's width less the menu's: starting from the button's left edge,
    // the menu then ends at its right edge. A change to either width needs a new offset.
    options.offset = QPointF(-112, 4);
    ui_kit::showDropMenu(_more, std::move(entries), options);
}

void ZoltLinkSetCard::resizeEvent(QResizeEvent *)
{
    // In a card 300 wide the button starts at x = 300 - 14 - 28 + 6 = 264 and y = 14 + (30 - 28) /
    // 2 = 15, centred on the icon square's height.
    _more->move(width() - kPadding - kMenuButton + 6, kPadding + (kIconBox - kMenuButton) / 2);
}

void ZoltLinkSetCard::enterEvent(QEnterEvent *)
{
    _hover = true;
    update();
}

void ZoltLinkSetCard::leaveEvent(QEvent *)
{
    _hover = false;
    update();
}

void ZoltLinkSetCard::mouseReleaseEvent(QMouseEvent *event)
{
    // A press dragged off the card and released outside picks nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT picked(_controller.linkSet());
}

void ZoltLinkSetCard::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
        Q_EMIT picked(_controller.linkSet());
    else
        QWidget::keyPressEvent(event);
}

void ZoltLinkSetCard::paintEvent(QPaintEvent *)
{
    const auto &t = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Insets by half the pen's width so the 1 pixel border lies fully inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Focus wins over hover for the border; the fill follows hover alone.
    p.setPen(QPen(hasFocus() ? t.primaryColor() : _hover ? t.primarySoft(0.45) : t.neutralLineColor(), 1));
    p.setBrush(_hover ? t.neutralSurfaceHoverColor() : t.neutralSurfaceRaisedColor());
    p.drawRoundedRect(box, 10, 10);

    // Header: tinted icon square, title, room for the menu button.
    const QRectF iconBox(kPadding, kPadding, kIconBox, kIconBox);
    p.setPen(Qt::NoPen);
    p.setBrush(t.primarySoft(0.12));
    p.drawRoundedRect(iconBox, 8, 8);
    desktop_kit::drawGlyph(p, iconBox, QStringLiteral("link"), 18, t.primaryColor());
    const int titleLeft = kPadding + kIconBox + 10;
    // At 300 wide the title spans 54 to 258, ending 6 pixels short of the button.
    const int titleRight = width() - kPadding - kMenuButton;
    const QFont titleFont = t.font(14, QFont::DemiBold);
    p.setFont(titleFont);
    p.setPen(t.neutralTextColor());
    const QFontMetrics titleMetrics(titleFont);
    p.drawText(QRect(titleLeft, kPadding, titleRight - titleLeft, kIconBox), Qt::AlignVCenter | Qt::AlignLeft,
               titleMetrics.elidedText(_controller.title(), Qt::ElideRight, titleRight - titleLeft));

    const QFont small = t.font(12);
    const QFontMetrics smallMetrics(small);
    p.setFont(small);
    if (_controller.hasDescription()) {
        p.setPen(t.neutralMutedColor());
        const QRect line(kPadding, kPadding + kIconBox + 8, width() - 2 * kPadding, smallMetrics.height());
        QString intro = _controller.description();
        // A line break would start a second line in a box one line high.
        intro.replace(QLatin1Char('\n'), QLatin1Char(' '));
        p.drawText(line, Qt::AlignVCenter | Qt::AlignLeft,
                   smallMetrics.elidedText(intro, Qt::ElideRight, line.width()));
    }

    // Footer: creation time at the left, the link badge at the right.
    const int footerTop = height() - kPadding - 18;
    p.setPen(t.neutralFaintColor());
    desktop_kit::drawGlyph(p, QRectF(kPadding, footerTop, 16, 18), QStringLiteral("schedule"), 14,
                           t.neutralFaintColor());
    p.setPen(t.neutralFaintColor());
    p.drawText(QRect(kPadding + 20, footerTop, width() / 2, 18), Qt::AlignVCenter | Qt::AlignLeft,
               _controller.createTimeText());
    const QString badge = _controller.linkBadgeText();
    // Text plus two margins of 8, the 16 wide glyph and a gap of 4: text 40 wide gives 76, and its
    // rectangle below, less 28 at the left and 8 at the right, is 40 again.
    const int badgeWidth = smallMetrics.horizontalAdvance(badge) + 16 + 4 + 16;
    const QRectF badgeBox(width() - kPadding - badgeWidth, footerTop - 1, badgeWidth, 20);
    const QColor badgeColour = _controller.hasLinks() ? t.primaryColor() : t.neutralFaintColor();
    p.setPen(Qt::NoPen);
    p.setBrush(_controller.hasLinks() ? t.primarySoft(0.1) : t.neutralLineColor(0.05));
    p.drawRoundedRect(badgeBox, 10, 10);
    desktop_kit::drawGlyph(p, QRectF(badgeBox.left() + 8, badgeBox.top() + 2, 16, 16),
                           _controller.hasLinks() ? QStringLiteral("link") : QStringLiteral("link_off"), 14,
                           badgeColour);
    p.setPen(badgeColour);
    p.drawText(badgeBox.adjusted(8 + 16 + 4, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, badge);
}

} // namespace tavrio
