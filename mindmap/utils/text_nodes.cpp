/*
 * Converts between tab-indented text and node trees. Reading keeps the nodes placed so far in a
 * list, and getParentNode searches it backwards for a parent; the rich paste uses the same search
 * with heading ranks.
 */
#include "mindmap/utils/text_nodes.h"

#include <QRegularExpression>

namespace mindmap {

MindNodePtr getParentNode(const std::vector<MindNodePtr> &placed, int level)
{
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
        const auto &n = *it;
        const auto tabCount = n->properties.value("tabCount");
        const int key = tabCount.isValid() ? tabCount.toInt() : n->depth;
        // Strictly below, so equal levels become siblings. After levels 0, 1, 2, a new level 1
        // skips 2 and 1 and goes under 0.
        if (key < level)
            return n;
    }
    return nullptr;
}

std::vector<MindNodePtr> nodesFromText(const QString &text)
{
    // The two-character ending is tried first, so CRLF counts as one break.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    std::vector<MindNodePtr> tops;
    std::vector<MindNodePtr> placed;
    for (const QString &line : text.split(lineEnd)) {
        if (line.isEmpty())
            continue;
        int tabs = 0;
        while (tabs < line.size() && line[tabs] == '\t')
            ++tabs;
        // A line of tabs only is a top-level node showing those tabs.
        if (tabs == line.size())
            tabs = 0;
        auto info = MindNodeInfo::create();
        info.content = line.mid(tabs);
        auto node = MindNode::create(std::move(info));
        // Keeps the tab count for later lookups; a line may skip levels, so it can differ from the
        // real depth.
        node->properties.insert("tabCount", tabs);
        const auto parent = getParentNode(placed, tabs);
        placed.push_back(node);
        if (parent)
            parent->addNodeToChildren(node);
        else
            tops.push_back(node);
    }
    return tops;
}

QString textFromNodes(const std::vector<MindNodePtr> &nodes)
{
    QString out;
    for (const auto &n : nodes)
        n->getText(out);
    return out;
}

} // namespace mindmap
