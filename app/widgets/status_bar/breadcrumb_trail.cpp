/*
 * Shows a trail of text items separated by chevrons, where earlier items can open a work area and
 * the last one can drag the window. One geometry calculation feeds painting, hit testing and the
 * placement of an optional leading button, so what is drawn and what reacts to the mouse stay
 * aligned. Items shrink and elide when the widget is narrower than its text. A change of trail or
 * size has to place the leading button again, since it is a child widget laid over the first
 * item's slot.
 */
#include "app/widgets/status_bar/breadcrumb_trail.h"

#include "app/service/nav/navigation_helper.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/desktop/desktop_kit_style.h"
#include "app/widgets/nav/breadcrumb_navigation_button.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>

namespace tavrio {

namespace {

constexpr int kLeftPadding = 4;
constexpr int kTextSlack = 2;
// Narrower than this an item would show no character at all.
constexpr int kShortest = 24;

using AreaOpener = void (*)(QObject *);

// The work areas a crumb leads back to, by the crumb's text.
AreaOpener areaOpener(const QString &text)
{
    // Matching is by exact displayed text, so these labels must stay identical to the ones the
    // trails use; a label that differs finds no opener.
    static const std::pair<const char *, AreaOpener> areas[] = {
        {"任务", [](QObject *c) { NavigationHelper::navigateToTask(c); }},
        {"笔记", [](QObject *c) { NavigationHelper::navigateToNote(c); }},
        {"文档", [](QObject *c) { NavigationHelper::navigateToDoc(c); }},
        {"AI 团队", [](QObject *c) { NavigationHelper::navigateToAiEmployee(c); }},
    };
    for (const auto &[label, open] : areas)
        if (text == QString::fromUtf8(label))
            return open;
    return nullptr;
}

} // namespace

QStringList defaultBreadcrumbTrail(const QString &path)
{
    // The first matching prefix wins, so "/note/detail" has to stand before "/note". A path such
    // as "/note/detail/7" gives 笔记 › 详情; in the opposite order it would give only 笔记.
    static const std::pair<const char *, QStringList> rules[] = {
        {"/ai", {QStringLiteral("AI 团队")}}, {"/note/detail", {QStringLiteral("笔记"), QStringLiteral("详情")}},
        {"/note", {QStringLiteral("笔记")}},  {"/doc", {QStringLiteral("文档")}},
        {"/task", {QStringLiteral("任务")}},  {"/settings", {QStringLiteral("设置")}},
    };
    for (const auto &[prefix, trail] : rules) {
        if (path.startsWith(QLatin1String(prefix)))
            return trail;
    }
    return {QStringLiteral("Tavrio")};
}

BreadcrumbTrailView::BreadcrumbTrailView(const QStringList &trail, QWidget *parent) : QWidget(parent), _trail(trail)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setAccessibleName(trail.join(QStringLiteral(" › ")));
    setMouseTracking(true);
}

void BreadcrumbTrailView::setTrail(const QStringList &trail)
{
    if (trail == _trail)
        return;
    _trail = trail;
    setAccessibleName(trail.join(QStringLiteral(" › ")));
    updateGeometry();
    placeLead();
    update();
}

bool BreadcrumbTrailView::opensArea(qsizetype index) const
{
    // A leading button takes its own presses.
    if (index == 0 && _lead)
        return false;
    // The last item stands for the current place and never opens anything. The range test comes
    // first because itemAt() gives -1 for a miss, and the text lookup needs a valid index.
    return index >= 0 && index < _trail.size() - 1 && (_itemActions.contains(index) || areaOpener(_trail[index]));
}

void BreadcrumbTrailView::setItemAction(qsizetype index, std::function<void(QObject *)> action)
{
    // An action is tied to the position, not the text, and stays there when setTrail() changes the
    // items. An empty function removes it, which brings back the opener found by text, if there is
    // one.
    if (action)
        _itemActions.insert(index, std::move(action));
    else
        _itemActions.remove(index);
}

bool BreadcrumbTrailView::movesWindow(qsizetype index) const
{
    // The test for a negative index matters with an empty trail, where size() - 1 is -1 and would
    // equal the result of a miss.
    return _lastMovesWindow && index >= 0 && index == _trail.size() - 1;
}

void BreadcrumbTrailView::setLeadingCrumb(BreadcrumbNavigationButton *crumb)
{
    delete _lead.data();
    _lead = nullptr;
    if (!crumb)
        return;
    // No item to stand in for: the trail still owns what it was given.
    if (_trail.isEmpty()) {
        delete crumb;
        return;
    }
    _lead = crumb;
    crumb->setParent(this);
    // The button gets the first item's font because its slot is measured with that font.
    crumb->setTextStyle({itemFont(0), {}});
    // Tab comes to the crumb right after what comes before the trail (the menu button),
    // not at the end of the window's order where a widget made later would land.
    QWidget *before = previousInFocusChain();
    // The focus chain is a ring, so the walk ends on coming back to this widget; the guard also
    // bounds its length. The trail's own children are passed over, as the crumb must follow
    // something outside the trail.
    for (int guard = 0; before && before != this && guard < 1000; before = before->previousInFocusChain(), ++guard) {
        if (before != crumb && !isAncestorOf(before) && (before->focusPolicy() & Qt::TabFocus)) {
            QWidget::setTabOrder(before, crumb);
            break;
        }
    }
    placeLead();
    crumb->show();
    updateGeometry();
    update();
}

BreadcrumbNavigationButton *BreadcrumbTrailView::leadingCrumb() const
{
    return _lead;
}

void BreadcrumbTrailView::placeLead()
{
    if (!_lead)
        return;
    const QList<QRect> rects = itemRects();
    if (rects.isEmpty())
        return;
    // As high as its text, centred in the row: the focus ring hugs the word.
    QRect box = rects[0].adjusted(-BreadcrumbNavigationButton::kTextMargin, 0, BreadcrumbNavigationButton::kTextMargin,
                                  0);
    // The height is capped by the row. With a row of 24 and a size hint of 14, the button is 18
    // high and starts 3 px down.
    const int h = std::min(box.height(), _lead->sizeHint().height() + 4);
    box.setTop(box.top() + (box.height() - h) / 2);
    // setTop() leaves the bottom edge where it was, so the height has to be set after it.
    box.setHeight(h);
    _lead->setGeometry(box);
}

void BreadcrumbTrailView::resizeEvent(QResizeEvent *event)
{
    placeLead();
    QWidget::resizeEvent(event);
}

qsizetype BreadcrumbTrailView::itemAt(const QPoint &pos) const
{
    const QList<QRect> rects = itemRects();
    for (qsizetype i = 0; i < rects.size(); ++i)
        if (rects[i].contains(pos))
            return i;
    return -1;
}

void BreadcrumbTrailView::mousePressEvent(QMouseEvent *event)
{
    const qsizetype index = itemAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && movesWindow(index)) {
        if (QWindow *handle = window()->windowHandle())
            handle->startSystemMove();
        // Accepted even when there is no native window handle to move, so the press does not go on
        // to the parent.
        event->accept();
    } else if (event->button() == Qt::LeftButton && opensArea(index)) {
        // Nothing opens yet, but accepting the press makes this widget the one that receives the
        // matching release.
        event->accept();
    } else {
        QWidget::mousePressEvent(event);
    }
}

void BreadcrumbTrailView::mouseReleaseEvent(QMouseEvent *event)
{
    // The item under the pointer at release decides, so sliding off before letting go opens
    // nothing.
    const qsizetype index = itemAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !opensArea(index))
        return QWidget::mouseReleaseEvent(event);
    // An action set for this position wins over the opener found by text. opensArea() has already
    // established that at least one of them exists, so the fallback is not null here.
    if (const auto own = _itemActions.constFind(index); own != _itemActions.constEnd())
        (*own)(this);
    else
        areaOpener(_trail[index])(this);
}

void BreadcrumbTrailView::mouseMoveEvent(QMouseEvent *event)
{
    // This runs without a button held because the constructor turns on mouse tracking. A miss or
    // an item that opens nothing restores the arrow.
    setCursor(opensArea(itemAt(event->position().toPoint())) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

QFont BreadcrumbTrailView::itemFont(qsizetype index) const
{
    QFont font = this->font();
    font.setPixelSize(11);
    // The weight depends on the position, so an item must be measured and drawn with the font of
    // its own index.
    font.setWeight(index == _trail.size() - 1 ? QFont::Bold : QFont::Medium);
    return font;
}

QList<int> BreadcrumbTrailView::itemWidths(int available) const
{
    QList<int> widths;
    for (qsizetype i = 0; i < _trail.size(); ++i)
        widths << naturalWidth(i);
    if (widths.isEmpty())
        return widths;
    // The space for chevrons is taken off first, as they never shrink; only the texts share what
    // is left.
    int room = available - kLeftPadding - chevronCount() * (kChevron + 2 * kChevronGap);
    int needed = 0;
    for (int w : widths)
        needed += w;
    // Too narrow: the widest items give way first, so every item keeps a few characters.
    while (needed > room) {
        qsizetype widest = 0;
        for (qsizetype i = 1; i < widths.size(); ++i)
            if (widths[i] > widths[widest])
                widest = i;
        // When the widest item is down to the minimum, nothing more can be cut and the row may
        // stay wider than the room. Items naturally shorter than the minimum are never cut.
        if (widths[widest] <= kShortest)
            break;
        int second = kShortest;
        for (qsizetype i = 0; i < widths.size(); ++i)
            if (i != widest)
                second = std::max(second, widths[i]);
        // Each round cuts the widest item down to the next widest, but no further than needed, and
        // by at least 1 px so that ties still make progress. Widths 100, 60, 40 in a room of 150
        // become 60, 60, 40, then the first two lose single pixels in turn until they are 55, 55,
        // 40.
        const int cut = std::min(needed - room, std::max(1, widths[widest] - second));
        widths[widest] -= cut;
        needed -= cut;
    }
    return widths;
}

int BreadcrumbTrailView::naturalWidth(qsizetype index) const
{
    return QFontMetrics(itemFont(index)).horizontalAdvance(_trail[index]) + kTextSlack;
}

QList<QRect> BreadcrumbTrailView::itemRects() const
{
    QList<QRect> rects;
    // Each rectangle spans the full height, so a click above or below the text still hits its
    // item. The gaps with chevrons belong to no item.
    const QList<int> widths = itemWidths(width());
    int x = kLeftPadding;
    for (qsizetype i = 0; i < _trail.size(); ++i) {
        if (i > 0)
            x += kChevron + 2 * kChevronGap;
        rects << QRect(x, 0, widths[i], height());
        x += widths[i];
    }
    return rects;
}

QSize BreadcrumbTrailView::sizeHint() const
{
    // The same sum that itemWidths() works with, so at this width no item is shortened.
    int w = kLeftPadding + chevronCount() * (kChevron + 2 * kChevronGap);
    for (qsizetype i = 0; i < _trail.size(); ++i)
        w += naturalWidth(i);
    return {w, QFontMetrics(itemFont(0)).height()};
}

QSize BreadcrumbTrailView::minimumSizeHint() const
{
    // A minimum width of zero lets a layout squeeze the trail below its natural width, which is
    // when the shortening takes effect.
    return {0, QFontMetrics(itemFont(0)).height()};
}

void BreadcrumbTrailView::paintEvent(QPaintEvent *)
{
    const auto &tokens = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QList<QRect> rects = itemRects();
    // Items held at their minimum width can run past the right edge; the clip keeps them inside
    // the widget.
    p.setClipRect(rect());
    for (qsizetype i = 0; i < _trail.size(); ++i) {
        const QRect box = rects[i];
        if (i > 0) {
            const QRectF chevron(box.left() - kChevronGap - kChevron, (height() - kChevron) / 2.0, kChevron, kChevron);
            desktop_kit::drawGlyph(p, chevron, QStringLiteral("chevron_right"), kChevron, tokens.neutralFaintColor());
        }
        // The leading button paints its own text; drawing the item here too would show it twice.
        if (i == 0 && _lead)
            continue;
        const bool last = i == _trail.size() - 1;
        const QFont font = itemFont(i);
        p.setFont(font);
        p.setPen(last ? tokens.neutralTextColor() : tokens.neutralMutedColor());
        p.drawText(box, Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetrics(font).elidedText(_trail[i], Qt::ElideRight, box.width()));
    }
}

} // namespace tavrio
