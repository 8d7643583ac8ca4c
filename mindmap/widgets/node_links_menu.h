#pragma once

#include "mindmap/data/mind_node.h"

#include <QMenu>

#include <functional>
#include <vector>

namespace mindmap {

class MindMapController;

struct LinksMenuEntry
{
    enum class Kind { Link, Note };
    Kind kind;
    QString label;
    QString noteId; // notes only
};

enum class LinksIcon { Link, Note, More };

// The icon of a node's links button.
LinksIcon linksIconOf(const MindNode &node);
// The entries of the links menu: the link first, then one per child note.
std::vector<LinksMenuEntry> linksMenuEntries(const MindNode &node);

// The menu itself; each row has a close button that removes that link or note.
QMenu *buildLinksMenu(MindMapController &controller, const MindNodePtr &node,
                      const std::function<void(const QString &)> &openLink, QWidget *parent);

} // namespace mindmap
