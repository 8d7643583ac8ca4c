#include "ui_kit/popup/drop_menu_panel.h"

#include "ui_kit/popup/drop_menu_entry_view.h"
#include "ui_kit/popup/drop_menu_widget.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ui_kit {

namespace {

constexpr int cardMargin = 4;  // the card's outer margin, where its shadow falls
constexpr int innerMargin = 4; // around the column, inside the card

} // namespace

DropMenuPanel::DropMenuPanel(DropMenuWidget *menu, int level) : QWidget(nullptr), _menu(menu), _level(level)
{
    const int side = level > 0 ? 4 : 0;
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(cardMargin + side, cardMargin, cardMargin + side, cardMargin);
    _scroll = new QScrollArea;
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setFocusPolicy(Qt::NoFocus);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->viewport()->setAutoFillBackground(false);
    auto *column = new QWidget;
    auto *items = new QVBoxLayout(column);
    items->setContentsMargins(innerMargin, innerMargin, innerMargin, innerMargin);
    items->setSpacing(0);
    const DropMenuConfig &config = menu->config();
    // A submenu is named by its entry, the first level as the whole menu.
    const DropMenu *parent = level > 0 ? menu->levelParent(level) : nullptr;
    setAccessibleName(parent ? parent->text : config.accessibleName);
    for (const DropMenu &entry : menu->level(level)) {
        // An entry's own height (a divider's thin band) holds in every menu, not only the editor's.
        const double h = entry.itemHeight ? *entry.itemHeight : config.itemHeight;
        auto *view = new DropMenuEntryView(menu, level, &entry, h);
        items->addWidget(view);
        _entries.append(view);
    }
    items->addStretch();
    _scroll->setWidget(column);
    // setWidget turns the fill on; the card paints the background.
    column->setAutoFillBackground(false);
    outer->addWidget(_scroll);
}

DropMenuPanel::~DropMenuPanel() = default;

QSize DropMenuPanel::contentSize() const
{
    const DropMenuConfig &config = _menu->config();
    double width = config.width;
    const DropMenu *parent = _menu->levelParent(_level);
    if (parent && parent->childrenWidth)
        width = *parent->childrenWidth;
    double height = 0;
    for (DropMenuEntryView *e : _entries)
        height += e->height();
    height = std::min(height + 2 * innerMargin, config.maxHeight);
    const QMargins m = contentsMargins() + layout()->contentsMargins();
    return QSize(int(width) + m.left() + m.right(), int(height) + m.top() + m.bottom());
}

void DropMenuPanel::refreshHighlights()
{
    for (DropMenuEntryView *e : _entries)
        e->update();
}

void DropMenuPanel::focusFirstEntry()
{
    for (DropMenuEntryView *e : _entries)
        if (e->focusPolicy() != Qt::NoFocus) {
            e->setFocus(Qt::TabFocusReason);
            return;
        }
}

void DropMenuPanel::paintEvent(QPaintEvent *)
{
    const DropMenuStyle &style = _menu->style();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int side = _level > 0 ? 4 : 0;
    const QRectF card = QRectF(rect()).adjusted(cardMargin + side, cardMargin, -cardMargin - side, -cardMargin);
    p.setPen(Qt::NoPen);
    // A soft low shadow, as of a raised card.
    for (int i = 3; i >= 1; --i) {
        p.setBrush(withOpacity(style.cardShadow, 0.05));
        p.drawRoundedRect(card.adjusted(-i / 2.0, -i / 4.0 + 1, i / 2.0, i / 2.0 + 1), style.cardRadius + i,
                          style.cardRadius + i);
    }
    p.setBrush(style.cardBackground);
    p.drawRoundedRect(card, style.cardRadius, style.cardRadius);
    // The low shadow leaves the top edge bare: on a page of the card's own
    // colour (no compositor's shadow behind it) the card would end flat there.
    p.setPen(QPen(style.cardOutline, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), style.cardRadius, style.cardRadius);
}

} // namespace ui_kit
