#pragma once

#include "editor/block/zolt_block.h"

#include "ui_kit/utils/link_opener.h"

#include <QRectF>
#include <QWidget>

#include <optional>

namespace editor {

class YsEditController;
class ZoltEditController;

struct LinkPanelTexts
{
    static inline const QString open = QStringLiteral("打开");
    static inline const QString copy = QStringLiteral("复制");
    static inline const QString edit = QStringLiteral("编辑");
};

// Where the bar of the hovered link goes, in the surface's coordinates
// before the centring offset.
struct LinkBarPlacement
{
    BlockLink link;
    QString text;
    QString url;
    QRectF startRect;
    // The bar's left edge and its bottom measured from the view's bottom.
    double left = 0;
    double bottom = 0;

    bool sameAs(const LinkBarPlacement &other) const
    {
        return link.block == other.link.block && link.offset == other.link.offset && text == other.text
            && url == other.url && startRect == other.startRect;
    }
};

struct LinkUtils
{
    // None unless the hover position lies on a link run.
    static std::optional<LinkBarPlacement> buildLinkFloatWidgets(const ZoltEditController &c);
    // The caret rectangle at the link's start in view coordinates.
    static std::optional<QRectF> getHoverLinkStartCursorRect(const ZoltEditController &c, const BlockLink &link);
};

// The dark bar above a hovered link: open, copy, edit.
class LinkBar final : public QWidget
{
public:
    static constexpr int barWidth = 150;
    static constexpr int barHeight = 30;

    LinkBar(YsEditController &controller, LinkBarPlacement placement, QWidget *parent);
    const LinkBarPlacement &placement() const { return _placement; }
    // Web and mail links open at once, other schemes after a question.
    ui_kit::LinkOpener opener;

    void openLink();
    void copyLink();
    void editLink();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Every button first takes the bar away.
    void clearHover();

    YsEditController &_controller;
    LinkBarPlacement _placement;
};

} // namespace editor
