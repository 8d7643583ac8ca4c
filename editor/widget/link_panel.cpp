#include "editor/widget/link_panel.h"

#include "editor/block/element/pryx_text_element.h"
#include "editor/commons/util/rich_clipboard.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/widget/link_dialog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QToolButton>

namespace editor {

namespace {

class LinkBarButton final : public QToolButton
{
public:
    LinkBarButton(const QString &label, QWidget *parent) : QToolButton(parent)
    {
        setText(label);
        setFixedSize(50, LinkBar::barHeight);
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        QFont f = font();
        f.setPixelSize(13);
        setFont(f);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

std::optional<QRectF> LinkUtils::getHoverLinkStartCursorRect(const ZoltEditController &c, const BlockLink &link)
{
    if (!link.block)
        return std::nullopt;
    const QRectF r = link.block->getCursorRect(TextPosition{link.offset});
    if (r.isNull())
        return std::nullopt;
    const QMarginsF pad = c.padding();
    return r.translated(pad.left(), pad.top() + link.block->top - c.scrollOffset() + 2);
}

std::optional<LinkBarPlacement> LinkUtils::buildLinkFloatWidgets(const ZoltEditController &c)
{
    const auto &hover = c.cursorState().hoverCursorPosition;
    if (!hover || !hover->block || !hover->textPosition)
        return std::nullopt;
    const auto link = hover->block->getLink(*hover->textPosition);
    if (!link || !link->run || !link->run->url)
        return std::nullopt;
    const auto rect = getHoverLinkStartCursorRect(c, *link);
    if (!rect)
        return std::nullopt;
    LinkBarPlacement placement;
    placement.link = *link;
    placement.text = link->run->text.value_or(QString());
    placement.url = *link->run->url;
    placement.startRect = *rect;
    placement.left = rect->left();
    placement.bottom = c.viewport().height() - rect->top();
    return placement;
}

LinkBar::LinkBar(YsEditController &controller, LinkBarPlacement placement, QWidget *parent)
    : QWidget(parent), _controller(controller), _placement(std::move(placement))
{
    setFixedSize(barWidth, barHeight);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const auto add = [this, row](const QString &label, void (LinkBar::*action)()) {
        auto *b = new LinkBarButton(label, this);
        row->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, action] { (this->*action)(); });
    };
    add(LinkPanelTexts::open, &LinkBar::openLink);
    add(LinkPanelTexts::copy, &LinkBar::copyLink);
    add(LinkPanelTexts::edit, &LinkBar::editLink);
}

void LinkBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 155));
}

void LinkBar::clearHover()
{
    _controller.cursorState().hoverCursorPosition.reset();
    _controller.updateWidgetState();
}

void LinkBar::openLink()
{
    const QString url = _placement.url;
    const ui_kit::LinkOpener open = opener;
    QWidget *context = _controller.viewContext();
    clearHover();
    open.open(url, context);
}

void LinkBar::copyLink()
{
    const QString url = _placement.url;
    YsEditController &c = _controller;
    clearHover();
    if (c.clipboard())
        c.clipboard()->writeText(url);
    else
        QGuiApplication::clipboard()->setText(url);
}

void LinkBar::editLink()
{
    const LinkBarPlacement placement = _placement;
    YsEditController &c = _controller;
    clearHover();
    LinkDialogOptions options;
    options.title = LinkDialogTexts::editTitle;
    options.text = placement.text;
    options.textHint = placement.text;
    options.url = placement.url;
    options.urlHint = placement.url;
    options.textTop = 10;
    options.width = 300;
    const auto alive = c.lifetime();
    ZoltBlock *block = placement.link.block;
    LinkDialog::ask(c.viewContext(), options, [&c, alive, block, placement](std::optional<LinkDialogResult> result) {
        if (alive.expired() || !result)
            return;
        // Through the document, so the edit survives the next rebuild and
        // undo takes it back; the block may be gone by now.
        for (const auto &b : c.blockManager().blocks) {
            if (b.get() == block) {
                c.updateLink(*block, placement.link.offset, placement.text.size(), result->text, result->url);
                return;
            }
        }
    });
}

} // namespace editor
