#include "app/view/desktop/doc/doc_node_icon.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/desktop/desktop_kit_style.h"
#include "cloud_client/src/protocol/doc_records.h"

namespace tavrio::doc_node_icon {

QString glyphOf(const cloud_client::DuvuZirNode &node)
{
    return node.docNodeType.value_or(QString()) == QStringLiteral("mindmap") ? kMindMap : kArticle;
}

QColor colorOf(const DesktopLayoutTokens &tokens, bool selected)
{
    return selected ? tokens.primaryStrongColor() : tokens.neutralMutedColor();
}

void paint(QPainter &painter, const QRectF &box, const cloud_client::DuvuZirNode &node, bool selected,
           const DesktopLayoutTokens &tokens)
{
    desktop_kit::drawGlyph(painter, box, glyphOf(node), 16, colorOf(tokens, selected));
}

} // namespace tavrio::doc_node_icon
