#pragma once

#include "mindmap/data/mind_node.h"
#include "mindmap/widgets/image_size_dialog.h"

#include <QMenu>
#include <QPainter>

#include <vector>

namespace mindmap {

class MindDocHost;
class MindMapController;

// The small tool bar above the tap-selected node.
enum class ToolButton { Edit, AddChild, AddNext, Info, More };

struct ToolButtonPlace
{
    ToolButton button;
    QRectF rect; // canvas coordinates
};

std::vector<ToolButton> toolButtonsFor(const MindNode &node);
// The card and its buttons inside the slot the assembly gives.
QRectF toolBarCard(const MindNode &node, const QRectF &slot);
std::vector<ToolButtonPlace> toolButtonPlaces(const MindNode &node, const QRectF &slot);
void paintToolBar(QPainter &painter, const MindNode &node, const QRectF &slot, const QColor &card,
                  const QColor &icon);

// The menu of the "more" button; copy, paste, expand and delete act on the map,
// the image file entries go to `host` (greyed out without one).
QMenu *buildToolMenu(MindMapController &controller, const MindNodePtr &node, QWidget *parent,
                     MindDocHost *host = nullptr);

// The image tool bar: an information button and a menu of the image file
// entries, standing on the node's top edge, flush with its right edge.
std::vector<ToolButtonPlace> imageToolButtonPlaces(const QRectF &nodeBox);
QRectF imageToolBarCard(const QRectF &nodeBox);
void paintImageToolBar(QPainter &painter, const QRectF &nodeBox, const QColor &card, const QColor &icon);
QMenu *buildImageToolMenu(const MindNodePtr &node, QWidget *parent, MindDocHost *host);
// The picture size dialog of an image node; applying resizes it through the controller.
ImageSizeDialog *openImageSizeDialog(MindMapController &controller, const MindNodePtr &node, QWidget *context);

} // namespace mindmap
