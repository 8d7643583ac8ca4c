#include "app/widgets/desktop/desktop_auth_page_frame.h"

#include "app/theme/follow_tokens.h"
#include "app/widgets/desktop/desktop_panel.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

// The panel with its shadow margin in view, so the page keeps the card's
// visible edge, not its shadow, at the page inset.
class DesktopAuthPageFrame::Card : public DesktopPanel
{
public:
    using DesktopPanel::DesktopPanel;
    int margin() const { return shadowMargin(); }
    // As wide as it may be: the column centres it and narrows it to the room left.
    QSize sizeHint() const override { return {maximumWidth(), DesktopPanel::sizeHint().height()}; }
    QRect box() const { return boxRect().toRect(); }
};

DesktopAuthPageFrame::DesktopAuthPageFrame(QWidget *child, int maxCardWidth, const DesktopAuthStyle &style,
                                           QWidget *parent)
    : QWidget(parent), _style(style)
{
    const int padding = DesktopAuthStyle::kCardPadding;
    _card = new Card(child, QMargins(padding, padding, padding, padding), cardStyle());
    const int m = _card->margin();
    _card->setMaximumWidth(maxCardWidth + 2 * m);
    _card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    const int inset = DesktopAuthStyle::kPageInset;
    // The shadow reaches below the box further than beside it.
    const int below = m + (m ? 8 : 0);
    column->setContentsMargins(std::max(0, inset - m), std::max(0, inset - m), std::max(0, inset - m),
                               std::max(0, inset - below));
    column->addStretch(1);
    column->addWidget(_card, 0, Qt::AlignHCenter);
    column->addStretch(1);

    _scroll = new QScrollArea(this);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->viewport()->setAutoFillBackground(false);
    _scroll->setWidget(content);
    // setWidget fills the content with the palette's window colour; the page's
    // own background lies below it.
    content->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_scroll);
    followTokens(this, _style, [this] { _card->setPanelStyle(cardStyle()); });
}

DesktopPanelStyle DesktopAuthPageFrame::cardStyle() const
{
    DesktopPanelStyle card;
    card.fill = _style.cardFill;
    card.outline = _style.cardOutline;
    card.radius = DesktopAuthStyle::kCardRadius;
    card.shadow = _style.cardShadow;
    return card;
}

QRect DesktopAuthPageFrame::cardRect() const
{
    const QRect box = _card->box();
    return QRect(_card->mapTo(this, box.topLeft()), box.size());
}

void DesktopAuthPageFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), _style.background);
}

} // namespace tavrio
