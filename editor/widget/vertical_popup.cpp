#include "editor/widget/vertical_popup.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHash>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace editor {

double VerticalPopupLayout::maxHeight(const QSizeF &overlay) const
{
    const double below = overlay.height() - anchor.bottom();
    return std::min(std::max(std::max(below, anchor.top()) - 2 * gap, 0.0), popup.height());
}

QRectF VerticalPopupLayout::place(const QSizeF &overlay) const
{
    const double below = overlay.height() - anchor.bottom();
    const double height = maxHeight(overlay);
    double left = anchor.left() + (anchor.width() - popup.width()) / 2;
    if (left < gap)
        left = gap;
    if (left + popup.width() > overlay.width() - gap)
        left = overlay.width() - popup.width() - gap;
    const QRectF under(left, anchor.bottom() + gap, popup.width(), height);
    const QRectF over(left, anchor.top() - height - gap, popup.width(), height);
    const bool underFirst = popup.height() <= below || anchor.top() <= below;
    const QRectF usual = underFirst ? under : over;
    if (keepClear.isEmpty())
        return usual;
    // Whole, inside the overlay, off the text and off the anchor: beside the
    // anchor first, else beside the text itself.
    const QSizeF whole(popup.width(), popup.height());
    const double underTop = anchor.bottom() + gap;
    const double overTop = anchor.top() - popup.height() - gap;
    for (const double top : {underFirst ? underTop : overTop, underFirst ? overTop : underTop, keepClear.bottom() + gap,
                             keepClear.top() - popup.height() - gap}) {
        const QRectF r(QPointF(left, top), whole);
        if (r.top() >= gap && r.bottom() <= overlay.height() - gap && !r.intersects(keepClear) && !r.intersects(anchor))
            return r;
    }
    return usual;
}

size_t qHash(const AccentColor &color, size_t seed)
{
    size_t shades = 0;
    for (auto it = color.shades.cbegin(); it != color.shades.cend(); ++it)
        shades = shades * 31 + ::qHash(it.key()) + ::qHash(it.value().rgba());
    return (::qHash(QStringLiteral("normal")) ^ shades) ^ seed;
}

VerticalPopupWidget::VerticalPopupWidget(double width, double height, const Builder &popupBuilder,
                                         const Builder &anchorBuilder, PopupAlignment alignment, QWidget *parent)
    : QWidget(parent), _width(width), _height(height), _popupBuilder(popupBuilder), _alignment(alignment)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _anchor = anchorBuilder(this, *this);
    layout->addWidget(_anchor);
}

VerticalPopupWidget::~VerticalPopupWidget()
{
    qApp->removeEventFilter(this);
    // The panel lies on the window, not in this widget: the floating card that
    // holds this picker goes while its editor paints, and a sibling deleted
    // there is painted after its end (the window's paint had listed it).
    if (_panel) {
        _panel->hide();
        _panel->deleteLater();
    }
}

QRectF VerticalPopupWidget::anchorRect() const
{
    QWidget *overlay = window();
    return QRectF(_anchor->mapTo(overlay, QPoint(0, 0)), QSizeF(_anchor->size()));
}

bool VerticalPopupWidget::isShowing() const
{
    return _panel && _panel->isVisible();
}

void VerticalPopupWidget::show()
{
    QWidget *overlay = window();
    if (!_panel) {
        auto *card = new QWidget(overlay);
        card->setObjectName(QStringLiteral("verticalPopupPanel"));
        card->setAutoFillBackground(true);
        card->setBackgroundRole(QPalette::Base);
        // A low card: square corners and a soft shadow.
        auto *shadow = new QGraphicsDropShadowEffect(card);
        shadow->setBlurRadius(8);
        shadow->setOffset(0, 1);
        shadow->setColor(QColor(0, 0, 0, 70));
        card->setGraphicsEffect(shadow);
        auto *layout = new QVBoxLayout(card);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(_popupBuilder(card, *this));
        _panel = card;
    }
    qApp->installEventFilter(this);
    placePanel();
    _panel->show();
    _panel->raise();
}

void VerticalPopupWidget::hide()
{
    qApp->removeEventFilter(this);
    if (_panel)
        _panel->hide();
}

void VerticalPopupWidget::placePanel()
{
    const VerticalPopupLayout layout{anchorRect(), QSizeF(_width, _height), 4, _alignment,
                                     keepClear ? keepClear() : QRectF()};
    _panel->setGeometry(layout.place(QSizeF(window()->size())).toRect());
}

bool VerticalPopupWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (!isShowing())
        return QWidget::eventFilter(watched, event);
    if (watched == window() && event->type() == QEvent::Resize)
        placePanel();
    // Every press in the window, whichever child receives it.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == window()) {
        const QPointF at = window()->mapFromGlobal(static_cast<QMouseEvent *>(event)->globalPosition());
        // The anchor's own handler decides about presses on it.
        if (!QRectF(_panel->geometry()).contains(at) && !anchorRect().contains(at))
            hide();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace editor
