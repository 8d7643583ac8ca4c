/*
 * Paints one tag as a card and turns mouse and keyboard input into signals. The card holds copies
 * of the tag and its two counts and changes no stored data: an edit or delete leaves it as a
 * signal carrying the tag, or as a menu value handed to the callback set from outside. Left click
 * and the confirming keys emit the edit directly, while the menu paths meet in openMenu. Hover and
 * focus only affect painting.
 */
#include "app/view/desktop/tag/tag_card.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/doc/doc_tree_styles.h"
#include "app/view/desktop/tag/tag_color.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "ui_kit/popup/drop_menu_widget.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace tavrio {

namespace {

constexpr int kPadding = 14;
constexpr int kBar = 4;
constexpr int kMenuButton = 28;

} // namespace

TagCard::TagCard(local_store::ZoltTag tag, qint64 taskCount, qint64 noteCount, QWidget *parent)
    : QWidget(parent), _tag(std::move(tag)), _taskCount(taskCount), _noteCount(noteCount)
{
    setCursor(Qt::PointingHandCursor);
    // Strong focus admits both Tab and click, which keyPressEvent and the focus outline in
    // paintEvent depend on.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(_tag.name);
    setFixedHeight(kHeight);
    setMaximumWidth(kMaxWidth);
    _more = new DesktopIconButton(QStringLiteral("more_vert"), 18, DesktopLayoutTokens::current().iconButtonStyle(),
                                  kMore, this);
    _more->setFixedSize(kMenuButton, kMenuButton);
    connect(_more, &QAbstractButton::clicked, this, [this] { openMenu(std::nullopt); });
}

// Only reached when no menu callback is set; a value other than these two does nothing.
void TagCard::choose(const QString &value)
{
    if (value == QLatin1String("edit"))
        Q_EMIT editRequested(_tag);
    else if (value == QLatin1String("delete"))
        Q_EMIT deleteRequested(_tag);
}

// With a point, in card coordinates, the menu opens there; without one it hangs from the menu
// button.
void TagCard::openMenu(std::optional<QPoint> at)
{
    // The entries can outlive the card, so they hold a guarded pointer and their own copy of the
    // callback. The callback still works once the card is gone; without one, the choice is
    // dropped.
    QPointer<TagCard> self(this);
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
    if (at) {
        QWidget *overlay = window();
        // The point goes through global coordinates because the menu is placed in those of the
        // window, not of the card.
        const QPointF point = overlay->mapFromGlobal(mapToGlobal(*at));
        ui_kit::showMouseDropMenu(this, QRectF(point, QSizeF(0, 0)), std::move(entries), 150, 36);
        return;
    }
    ui_kit::DropMenuOptions options;
    options.width = 150;
    options.itemHeight = 36;
    options.alignment = ui_kit::Alignment::bottomLeft();
    // -122 is the button's 28 less the menu's 150, which brings their right edges together; change
    // it along with either width.
    options.offset = QPointF(-122, 4);
    ui_kit::showDropMenu(_more, std::move(entries), options);
}

void TagCard::resizeEvent(QResizeEvent *)
{
    // At width 300 the button starts at x 264 and y 32, leaving 8 pixels to its right.
    _more->move(width() - kPadding - kMenuButton + 6, (height() - kMenuButton) / 2);
}

void TagCard::enterEvent(QEnterEvent *)
{
    _hover = true;
    update();
}

void TagCard::leaveEvent(QEvent *)
{
    _hover = false;
    update();
}

void TagCard::mouseReleaseEvent(QMouseEvent *event)
{
    // A release can arrive after the pointer was dragged off the card; ignoring it lets the user
    // back out of a click.
    if (!rect().contains(event->position().toPoint()))
        return;
    if (event->button() == Qt::LeftButton)
        Q_EMIT editRequested(_tag);
    else if (event->button() == Qt::RightButton)
        openMenu(event->position().toPoint());
}

void TagCard::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
        Q_EMIT editRequested(_tag);
    else if (event->key() == Qt::Key_Menu)
        openMenu(QPoint(width() / 2, height() / 2));
    else
        QWidget::keyPressEvent(event);
}

void TagCard::paintEvent(QPaintEvent *)
{
    const auto &t = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the 1-pixel outline on whole pixels, so it stays sharp and is
    // not cut at the edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 10, 10);
    p.fillPath(shape, _hover ? t.neutralSurfaceHoverColor() : t.neutralSurfaceRaisedColor());
    // The colour bar runs down the left edge inside the rounded outline.
    p.save();
    // The clip must end with the restore below, or it would also apply to the outline and texts.
    p.setClipPath(shape);
    p.fillRect(QRectF(0, 0, kBar, height()), tagColor(_tag.color));
    p.restore();
    p.strokePath(shape, QPen(hasFocus() ? t.primaryColor() : t.neutralLineColor(), 1));

    const int left = kBar + kPadding;
    // At width 300 the name may run from 18 to 254, clear of the button at 264; a longer one is
    // elided.
    const int right = width() - kPadding - kMenuButton - 4;
    const QFont nameFont = t.font(15, QFont::Bold);
    const QFontMetrics nameMetrics(nameFont);
    const int nameTop = (height() - nameMetrics.height() - 8 - 18) / 2;
    p.setFont(nameFont);
    p.setPen(t.neutralTextColor());
    p.drawText(QRect(left, nameTop, right - left, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               nameMetrics.elidedText(_tag.name, Qt::ElideRight, right - left));

    const QFont small = t.font(12, QFont::Medium);
    const QFontMetrics smallMetrics(small);
    p.setFont(small);
    int x = left;
    const int countTop = nameTop + nameMetrics.height() + 8;
    for (const auto &[text, colour] : {std::pair{taskText(), kTaskColour}, std::pair{noteText(), kNoteColour}}) {
        // A text 40 pixels wide gives a chip of 54, so the second chip starts 62 to the right of
        // the first.
        const int w = smallMetrics.horizontalAdvance(text) + 14;
        QColor fill = colour;
        fill.setAlphaF(0.12);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(x, countTop, w, 20), 6, 6);
        p.setPen(colour);
        p.drawText(QRect(x, countTop, w, 20), Qt::AlignCenter, text);
        x += w + 8;
    }
}

} // namespace tavrio
