#pragma once

#include <QColor>
#include <QString>

class QPainter;
class QRectF;

namespace cloud_client {
struct DuvuZirNode;
}

namespace tavrio {

class DesktopLayoutTokens;

// The type icon of a document node: a mind map or an article, 16 px, in the strong
// primary colour when its row is selected and the muted colour otherwise.
namespace doc_node_icon {

inline const QString kArticle = QStringLiteral("article");
inline const QString kMindMap = QStringLiteral("account_tree");
inline const QString kExpanded = QStringLiteral("keyboard_arrow_down");
inline const QString kCollapsed = QStringLiteral("keyboard_arrow_right");

QString glyphOf(const cloud_client::DuvuZirNode &node);
QColor colorOf(const DesktopLayoutTokens &tokens, bool selected);
void paint(QPainter &painter, const QRectF &box, const cloud_client::DuvuZirNode &node, bool selected,
           const DesktopLayoutTokens &tokens);

} // namespace doc_node_icon

} // namespace tavrio
