/*
 * Draws one row of a search result and passes its input on: a negative hit index makes it the
 * header, any other index one hit line. The constructor takes the text from the shared
 * controller's result and fixes the height; painting adds the hover or focus background and, on a
 * header, the count pill. A left click or Return goes through open() to the controller, which
 * opens the node, while the toggle button calls the controller directly. The row does not listen
 * to the controller, so a changed keyword or flag shows only in a newly built row.
 */
#include "app/view/desktop/doc/doc_page_search_result_widget.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/doc/doc_node_icon.h"
#include "app/view/desktop/doc/doc_page_search_result_controller.h"
#include "app/view/desktop/doc/doc_tree_styles.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_kit_style.h"
#include "app/widgets/desktop/search_text_highlight_widget.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

DocPageSearchResultWidget::DocPageSearchResultWidget(std::shared_ptr<DocPageSearchResultController> controller,
                                                     int hitIndex, QWidget *parent)
    : QWidget(parent), _controller(std::move(controller)), _hitIndex(hitIndex)
{
    const auto &tokens = DesktopLayoutTokens::current();
    const bool header = hitIndex < 0;
    setFixedHeight(header ? kHeaderHeight : kHitHeight);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(this);
    row->setSpacing(6);
    const SearchResult &result = _controller->result();
    QString text;
    if (header) {
        row->setContentsMargins(6, 0, 8, 0);
        const bool expanded = _controller->expanded();
        _toggle = new DesktopIconButton(expanded ? doc_node_icon::kExpanded : doc_node_icon::kCollapsed, 18,
                                        doc_tree_style::roundIconButton(tokens, 20, tokens.neutralMutedColor()),
                                        expanded ? kCollapse : kExpand, this);
        // Held weakly by the connection; lock() then keeps the controller alive until
        // toggleExpanded() returns, even if the rebuild drops this row's own reference.
        const std::weak_ptr<DocPageSearchResultController> weak = _controller;
        connect(_toggle, &QAbstractButton::clicked, this, [weak] {
            // The pane rebuilds on the controller's change, which may replace this row.
            if (auto c = weak.lock())
                c->toggleExpanded();
        });
        row->addWidget(_toggle);
        text = result.node.title.value_or(QString());
    } else {
        row->setContentsMargins(kHitIndent, 0, 8, 0);
        // value() yields a default item for an index past the end, so such a row has empty text
        // instead of failing.
        text = result.items.value(hitIndex).text;
    }
    doc_tree::SearchTextHighlightWidget::Options options;
    options.keyword = _controller->keyword();
    options.text = text;
    options.highlightColor = desktop_kit::withAlpha(tokens.primaryColor(), 0.18);
    options.fontSize = 14;
    options.normalColor = tokens.neutralTextColor();
    auto *label = new doc_tree::SearchTextHighlightWidget(options, this);
    // The label lets the mouse through, so a click on the text reaches this row's
    // mouseReleaseEvent.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setMinimumWidth(1);
    // The text block draws from its top: centred as tall as its lines, it sits level with the toggle and the pill.
    row->addWidget(label, 1, Qt::AlignVCenter);
    // The pill is painted, not laid out, so a spacer keeps the title clear of it. With a count 10
    // wide the spacer is 26 and the pill 24; font and padding have to stay in step with
    // pillRect().
    if (header)
        row->addSpacing(QFontMetrics(tokens.font(12)).horizontalAdvance(countText()) + 16);
    setAccessibleName(text);
}

QString DocPageSearchResultWidget::countText() const
{
    return QString::number(_controller->result().items.size());
}

QRect DocPageSearchResultWidget::pillRect() const
{
    const QFont font = DesktopLayoutTokens::current().font(12);
    const int w = QFontMetrics(font).horizontalAdvance(countText()) + 14;
    // Set 8 from the right edge, like the header's right margin, and centred in height: in a row
    // 240 by 36 with a count 10 wide, the pill is 24 wide and starts at x 208, y 8.
    return QRect(width() - 8 - w, (height() - 20) / 2, w, 20);
}

void DocPageSearchResultWidget::paintEvent(QPaintEvent *)
{
    const auto &tokens = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (_hovered || hasFocus()) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 8, 8);
        p.fillPath(shape, tokens.neutralSurfaceHoverColor());
    }
    // Hit rows are done after the background; their text is the label's work.
    if (_hitIndex >= 0)
        return;
    const QRect pill = pillRect();
    p.setPen(Qt::NoPen);
    p.setBrush(tokens.neutralSurfaceSoftColor());
    p.drawRoundedRect(QRectF(pill), 10, 10);
    p.setFont(tokens.font(12));
    p.setPen(tokens.neutralMutedColor());
    p.drawText(pill, Qt::AlignCenter, countText());
}

void DocPageSearchResultWidget::open()
{
    if (_hitIndex < 0)
        _controller->openDocNode();
    else
        _controller->openDocNode(_controller->result().items.value(_hitIndex));
}

void DocPageSearchResultWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // The release has to land inside the row, so dragging off it before letting go cancels the
    // click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        open();
}

void DocPageSearchResultWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        open();
        return;
    }
    // Other keys go to the base class, which leaves them unaccepted for the parent, so the
    // surrounding view can still react to them.
    QWidget::keyPressEvent(event);
}

void DocPageSearchResultWidget::enterEvent(QEnterEvent *)
{
    _hovered = true;
    update();
}

void DocPageSearchResultWidget::leaveEvent(QEvent *)
{
    _hovered = false;
    update();
}

} // namespace tavrio
