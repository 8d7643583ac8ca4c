/*
 * Places and paints two button cards, one in a slot given for the node and one standing on the
 * node's top edge, and builds the menus and the size dialog behind them. A list of buttons sets
 * the card's width in cardAt, placesIn spreads the buttons over that card, and paintCard draws the
 * result. Painting takes its rectangles from the same functions callers can use for hit tests, so
 * the two agree. Menu handlers that need the node hold it weakly and pass the work to the
 * controller or the host.
 */
#include "mindmap/widgets/node_tool_bar.h"

#include "mindmap/widgets/image_size_dialog.h"
#include "mindmap/widgets/mind_doc_host.h"

#include "mindmap/controller/mind_map_controller.h"

namespace mindmap {

namespace {
constexpr double kButton = 24;
constexpr double kGap = 8;
constexpr double kPad = 8;
constexpr double kHeight = 32;
} // namespace

std::vector<ToolButton> toolButtonsFor(const MindNode &node)
{
    // Both lists have four buttons, so the card keeps its width whether or not the node has an
    // image; only the set and the order differ.
    if (node.info->image)
        return {ToolButton::AddChild, ToolButton::AddNext, ToolButton::Info, ToolButton::More};
    return {ToolButton::Edit, ToolButton::AddChild, ToolButton::AddNext, ToolButton::More};
}

namespace {

const std::vector<ToolButton> kImageButtons{ToolButton::Info, ToolButton::More};

// A card of `count` buttons whose right edge is `right`, starting at `top`.
QRectF cardAt(std::size_t count, double right, double top)
{
    // Counted in double because count - 1 on an unsigned 0 would wrap. Four buttons give 16 + 96 +
    // 24 = 136 wide, two give 16 + 48 + 8 = 72.
    const auto n = double(count);
    const double width = 2 * kPad + n * kButton + (n - 1) * kGap;
    return {right - width, top, width, kHeight};
}

std::vector<ToolButtonPlace> placesIn(const QRectF &card, const std::vector<ToolButton> &buttons)
{
    std::vector<ToolButtonPlace> out;
    // Buttons start 8 in from the card's left edge and step by 32. With four they lie at 8, 40, 72
    // and 104, and the last ends at 128, which leaves the same 8 on the right of a 136 wide card.
    double x = card.left() + kPad;
    for (ToolButton b : buttons) {
        out.push_back({b, QRectF(x, card.top() + (kHeight - kButton) / 2, kButton, kButton)});
        x += kButton + kGap;
    }
    return out;
}

// Declared ahead because the public paint functions below call it before its body.
void paintCard(QPainter &p, const QRectF &c, const std::vector<ToolButtonPlace> &places, const QColor &card,
               const QColor &icon);

} // namespace

QRectF toolBarCard(const MindNode &node, const QRectF &slot)
{
    // Only the slot's right and top edges count: the card grows leftwards from the corner and does
    // not check whether it fits the slot.
    return cardAt(toolButtonsFor(node).size(), slot.right(), slot.top());
}

std::vector<ToolButtonPlace> toolButtonPlaces(const MindNode &node, const QRectF &slot)
{
    return placesIn(toolBarCard(node, slot), toolButtonsFor(node));
}

void paintToolBar(QPainter &p, const MindNode &node, const QRectF &slot, const QColor &card, const QColor &icon)
{
    paintCard(p, toolBarCard(node, slot), toolButtonPlaces(node, slot), card, icon);
}

QRectF imageToolBarCard(const QRectF &nodeBox)
{
    // Raised by its own height so that the card's bottom edge meets the node's top edge.
    return cardAt(kImageButtons.size(), nodeBox.right(), nodeBox.top() - kHeight);
}

std::vector<ToolButtonPlace> imageToolButtonPlaces(const QRectF &nodeBox)
{
    return placesIn(imageToolBarCard(nodeBox), kImageButtons);
}

void paintImageToolBar(QPainter &p, const QRectF &nodeBox, const QColor &card, const QColor &icon)
{
    paintCard(p, imageToolBarCard(nodeBox), imageToolButtonPlaces(nodeBox), card, icon);
}

namespace {

void paintCard(QPainter &p, const QRectF &c, const std::vector<ToolButtonPlace> &places, const QColor &card,
               const QColor &icon)
{
    // Pen, brush and render hint are changed below; save and restore hand the painter back as it
    // came.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 0, 30), 1));
    p.setBrush(card);
    p.drawRoundedRect(c, 8, 8);
    p.setPen(QPen(icon, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const auto &place : places) {
        // Leaves a 16 by 16 glyph area inside the 24 by 24 button.
        const QRectF r = place.rect.adjusted(4, 4, -4, -4);
        // Needed in each round: the card's brush, or the one More leaves behind, would otherwise
        // fill the outlined boxes and the circle.
        p.setBrush(Qt::NoBrush);
        switch (place.button) {
        case ToolButton::Edit:
            p.drawLine(r.bottomLeft() + QPointF(1, -1), r.topRight() + QPointF(-2, 2));
            p.drawLine(r.bottomLeft() + QPointF(0, 0), r.bottomLeft() + QPointF(5, 0));
            break;
        case ToolButton::AddChild: // parent box, branch to a child box
            p.drawRect(QRectF(r.left(), r.top() + 1, 6, 6));
            p.drawRect(QRectF(r.right() - 6, r.bottom() - 7, 6, 6));
            p.drawPolyline(QPolygonF{QPointF(r.left() + 3, r.top() + 7), QPointF(r.left() + 3, r.bottom() - 4),
                                     QPointF(r.right() - 6, r.bottom() - 4)});
            break;
        case ToolButton::AddNext: // two stacked sibling boxes
            p.drawRect(QRectF(r.left() + 2, r.top(), r.width() - 4, 5));
            p.drawRect(QRectF(r.left() + 2, r.bottom() - 5, r.width() - 4, 5));
            p.drawLine(QPointF(r.center().x(), r.top() + 5), QPointF(r.center().x(), r.bottom() - 5));
            break;
        case ToolButton::Info:
            p.drawEllipse(r);
            p.drawLine(QPointF(r.center().x(), r.center().y() - 1), QPointF(r.center().x(), r.bottom() - 4));
            p.drawPoint(QPointF(r.center().x(), r.top() + 4));
            break;
        case ToolButton::More:
            // The three dots are filled without an outline, which would make them thicker. The
            // icon pen is set just once before the loop, so it must be put back here for the
            // buttons that follow.
            p.setPen(Qt::NoPen);
            p.setBrush(icon);
            for (double dy : {-5.0, 0.0, 5.0})
                p.drawEllipse(QPointF(r.center().x(), r.center().y() + dy), 1.8, 1.8);
            p.setPen(QPen(icon, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            break;
        }
    }
    p.restore();
}

// Greyed out without a host, which is the one that owns the files.
void addHostAction(QMenu *menu, const QString &label, MindDocHost *host, std::weak_ptr<MindNode> weak,
                   void (MindDocHost::*action)(const MindNodePtr &))
{
    QAction *a = menu->addAction(label);
    a->setEnabled(host != nullptr);
    // The host is captured as a plain pointer and must outlive the menu. Without one nothing is
    // connected, and the entry stays visible but disabled.
    if (host)
        QObject::connect(a, &QAction::triggered, menu, [host, weak, action] {
            if (auto n = weak.lock())
                (host->*action)(n);
        });
}

} // namespace

QMenu *buildImageToolMenu(const MindNodePtr &node, QWidget *parent, MindDocHost *host)
{
    auto *menu = new QMenu(parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    addHostAction(menu, QStringLiteral("复制图片"), host, node, &MindDocHost::copyImage);
    addHostAction(menu, QStringLiteral("打开文件"), host, node, &MindDocHost::openFile);
    return menu;
}

ImageSizeDialog *openImageSizeDialog(MindMapController &controller, const MindNodePtr &node, QWidget *context)
{
    // A size that is not set counts as 0, so the whole chosen size then becomes the change. With
    // 200 shown and 260 chosen the controller gets +60.
    const double shownWidth = node->info->imageShowWidth.value_or(0);
    const double shownHeight = node->info->imageShowHeight.value_or(0);
    // The dialog may outlast the node; applying a size after the node is gone does nothing.
    std::weak_ptr<MindNode> weak = node;
    // The controller takes the change against the size the dialog started with.
    return ImageSizeDialog::open(context, int(node->info->imageWidth.value_or(0)), int(node->info->imageHeight.value_or(0)),
                                 shownWidth, shownHeight, [&controller, weak, shownWidth, shownHeight](double w, double h) {
                                     if (auto n = weak.lock())
                                         controller.updateImageShowSize(n, w - shownWidth, h - shownHeight);
                                 });
}

QMenu *buildToolMenu(MindMapController &controller, const MindNodePtr &node, QWidget *parent, MindDocHost *host)
{
    auto *menu = new QMenu(parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    std::weak_ptr<MindNode> weak = node;
    if (node->info->image) {
        addHostAction(menu, QStringLiteral("复制图片"), host, weak, &MindDocHost::copyImage);
        // The dialog is opened on `parent`, not on the menu, because the menu deletes itself once
        // it closes.
        QObject::connect(menu->addAction(QStringLiteral("调整图片大小")), &QAction::triggered, parent,
                         [&controller, weak, parent] {
                             if (auto n = weak.lock())
                                 openImageSizeDialog(controller, n, parent);
                         });
        addHostAction(menu, QStringLiteral("打开文件"), host, weak, &MindDocHost::openFile);
    } else {
        // Copy, paste and delete pass no node, so they act on the controller's state at the click;
        // expanding and the image entries use the node the menu was built for.
        QObject::connect(menu->addAction(QStringLiteral("复制")), &QAction::triggered, menu,
                         [&controller] { startCommand(controller.copy(), "copy"); });
    }
    QObject::connect(menu->addAction(QStringLiteral("粘贴")), &QAction::triggered, menu,
                     [&controller] { startCommand(controller.paste(), "paste"); });
    QObject::connect(menu->addAction(QStringLiteral("展开/折叠")), &QAction::triggered, menu, [&controller, weak] {
        if (auto n = weak.lock())
            controller.toggleExpand(n);
    });
    QObject::connect(menu->addAction(QStringLiteral("删除")), &QAction::triggered, menu,
                     [&controller] { controller.deleteSelection(); });
    return menu;
}

} // namespace mindmap
