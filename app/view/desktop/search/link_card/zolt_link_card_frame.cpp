/*
 * Draws the shared card frame and turns mouse, keyboard and menu input into the callbacks in its
 * options. The constructor builds the title row and an empty body layout that callers fill through
 * body(). The presence of callbacks decides the behaviour: onTap makes the card focusable and
 * clickable, and onOpen adds an entry to the menu. The title label shows a shortened copy of the
 * title, worked out anew on each resize.
 */
#include "app/view/desktop/search/link_card/zolt_link_card_frame.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/doc/doc_tree_styles.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_kit_style.h"
#include "ui_kit/popup/drop_menu_widget.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// Paints one icon and lets the mouse through, so a click on the icon counts as a click on the
// card.
class GlyphLabel final : public QWidget
{
public:
    GlyphLabel(QString glyph, QColor colour, QWidget *parent)
        : QWidget(parent), _glyph(std::move(glyph)), _colour(std::move(colour))
    {
        setFixedSize(18, 18);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        desktop_kit::drawGlyph(p, QRectF(rect()), _glyph, 18, _colour);
    }

private:
    QString _glyph;
    QColor _colour;
};

} // namespace

ZoltLinkCardFrame::ZoltLinkCardFrame(Options options, QWidget *parent) : QWidget(parent), _options(std::move(options))
{
    const auto &t = DesktopLayoutTokens::current();
    setAccessibleName(_options.title);
    if (tappable()) {
        // Tab reaches it; a press opens it and leaves the keys where they were (the pane's search).
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
    }
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 8, 12);
    column->setSpacing(8);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    const QColor accent = _options.error ? t.errorColor() : t.primaryColor();
    row->addWidget(new GlyphLabel(_options.glyph, accent, this));
    _title = new QLabel(this);
    _title->setTextFormat(Qt::PlainText);
    _title->setFont(_options.error ? t.font(13) : t.font(14, QFont::Bold));
    _title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QPalette pal = _title->palette();
    pal.setColor(QPalette::WindowText, _options.error ? t.errorColor() : t.textColor());
    _title->setPalette(pal);
    row->addWidget(_title, 1);
    _more = new DesktopIconButton(QStringLiteral("more_vert"), 18, t.iconButtonStyle(), kMore, this);
    _more->setFixedSize(28, 28);
    connect(_more, &QAbstractButton::clicked, this, &ZoltLinkCardFrame::showMenu);
    row->addWidget(_more);
    column->addLayout(row);
    _body = new QVBoxLayout;
    // The 4 here and the column's 8 give 12 on the right, equal to the left margin, while the menu
    // button sits 4 closer to the edge.
    _body->setContentsMargins(0, 0, 4, 0);
    _body->setSpacing(8);
    column->addLayout(_body);
    elide();
}

// Opening comes first when offered, and deletion is last in either case. menuTexts() and
// showMenu() both read this list, so they cannot differ.
std::vector<ui_kit::DropMenu> ZoltLinkCardFrame::menuEntries() const
{
    std::vector<ui_kit::DropMenu> entries;
    if (_options.onOpen)
        entries.push_back(doc_tree_style::menuEntry(kOpen, QStringLiteral("open_in_new"), _options.onOpen));
    entries.push_back(doc_tree_style::menuEntry(kDelete, QStringLiteral("delete_outline"), _options.onDelete, true));
    return entries;
}

QStringList ZoltLinkCardFrame::menuTexts() const
{
    QStringList out;
    for (const auto &e : menuEntries())
        out << e.text;
    return out;
}

void ZoltLinkCardFrame::showMenu()
{
    ui_kit::DropMenuOptions options;
    options.width = kMenuWidth;
    options.itemHeight = kMenuItemHeight;
    // Right edges flush: the menu opens under the button, towards the card.
    options.alignment = ui_kit::Alignment::bottomLeft();
    // The button is 28 wide, so x is 28 - 180 = -152, and a menu 180 wide from there ends at 28,
    // the button's right edge; y leaves a gap of 4.
    options.offset = QPointF(_more->width() - kMenuWidth, 4);
    ui_kit::showDropMenu(_more, menuEntries(), options);
}

void ZoltLinkCardFrame::paintEvent(QPaintEvent *)
{
    const auto &t = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(_options.error ? t.errorColor().lighter(110) : t.primarySoft(hasFocus() ? 0.6 : 0.22), 1));
    p.setBrush(t.neutralSurfaceRaisedColor());
    // The half-pixel inset puts the 1 pixel pen on pixel centres, so the outline's straight edges
    // stay sharp and inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

void ZoltLinkCardFrame::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the card is not a tap, so dragging off cancels it. Returning without the
    // base call leaves the event accepted, and it does not travel on to the parent.
    if (tappable() && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        _options.onTap();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void ZoltLinkCardFrame::keyPressEvent(QKeyEvent *event)
{
    // Return, Enter and Space act like a click; other keys, and these three when there is no
    // onTap, go to the base class.
    if (tappable()
        && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        _options.onTap();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ZoltLinkCardFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    elide();
}

// Works from the full title in the options, not the label's text, so widening the card brings cut
// letters back. The floor of 40 leaves room for some text while the label has little or no width.
void ZoltLinkCardFrame::elide()
{
    const int width = std::max(40, _title->width());
    _title->setText(QFontMetrics(_title->font()).elidedText(_options.title, Qt::ElideRight, width));
}

} // namespace tavrio
