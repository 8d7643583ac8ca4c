#include "mindmap/utils/text_nodes.h"

namespace mindmap {

std::vector<MindNodePtr> nodesFromText(const QString &text)
{
    std::vector<MindNodePtr> tops;
    std::vector<std::pair<int, MindNodePtr>> stack; // tab count, node
    for (const QString &rawLine : text.split('\n')) {
        QString line = rawLine;
        if (line.endsWith('\r'))
            line.chop(1);
        int tabs = 0;
        while (tabs < line.size() && line[tabs] == '\t')
            ++tabs;
        const QString content = line.mid(tabs);
        if (content.trimmed().isEmpty())
            continue;
        auto info = MindNodeInfo::create();
        info.content = content;
        auto node = MindNode::create(std::move(info));
        node->properties.insert("tabCount", tabs);
        while (!stack.empty() && stack.back().first >= tabs)
            stack.pop_back();
        if (stack.empty())
            tops.push_back(node);
        else
            stack.back().second->addNodeToChildren(node);
        stack.emplace_back(tabs, node);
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
