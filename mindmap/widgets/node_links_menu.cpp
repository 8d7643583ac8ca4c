/*
 * Turns a node's link and child notes into menu rows, each with a button that removes its item.
 * linksMenuEntries settles which rows exist and in what order; buildLinksMenu lays them out and
 * wires the clicks to the controller or to openLink. The rows are a snapshot taken when the menu
 * is built.
 */
#include "mindmap/widgets/node_links_menu.h"

#include "mindmap/controller/mind_map_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QWidgetAction>

namespace mindmap {

LinksIcon linksIconOf(const MindNode &node)
{
    // Two or more child notes give More even when isSingleSuffix() holds; below that a link wins
    // over a note.
    if (node.isSingleSuffix() && node.childNoteList().size() < 2)
        return node.info->link ? LinksIcon::Link : LinksIcon::Note;
    return LinksIcon::More;
}

std::vector<LinksMenuEntry> linksMenuEntries(const MindNode &node)
{
    std::vector<LinksMenuEntry> out;
    if (node.info->link)
        out.push_back({LinksMenuEntry::Kind::Link, node.info->linkTitle.value_or(QString()), {}});
    // Child notes are listed only while info->note is set. Their rows share one label, so the id
    // is what tells them apart on removal.
    if (node.info->note)
        for (const auto &id : node.childNoteList())
            out.push_back({LinksMenuEntry::Kind::Note, QStringLiteral("默认笔记"), id});
    return out;
}

QMenu *buildLinksMenu(MindMapController &controller, const MindNodePtr &node,
                      const std::function<void(const QString &)> &openLink, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Held weakly so that an open menu does not keep a deleted node alive; a click then finds no
    // node and changes nothing.
    std::weak_ptr<MindNode> weak = node;
    for (const auto &entry : linksMenuEntries(*node)) {
        auto *row = new QWidget(menu);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(8, 2, 4, 2);
        auto *label = new QLabel(row);
        label->setFixedWidth(120);
        label->setText(label->fontMetrics().elidedText(entry.label, Qt::ElideRight, 120));
        auto *close = new QToolButton(row);
        close->setAutoRaise(true);
        close->setText(QStringLiteral("×"));
        close->setToolTip(entry.kind == LinksMenuEntry::Kind::Link ? QStringLiteral("移除链接")
                                                                    : QStringLiteral("移除笔记"));
        layout->addWidget(label);
        layout->addWidget(close);
        // Read as what it shows: an untitled link by its address.
        const QString name = !entry.label.isEmpty() ? entry.label : node->info->link.value_or(QString());
        close->setAccessibleName(close->toolTip());
        row->setAccessibleName(name);
        auto *action = new QWidgetAction(menu);
        action->setText(name);
        action->setDefaultWidget(row);
        menu->addAction(action);
        const auto kind = entry.kind;
        const QString noteId = entry.noteId;
        // The captures outlast close(): WA_DeleteOnClose deletes the menu later, from the event
        // loop. The controller is held by reference and must outlive the menu.
        QObject::connect(close, &QToolButton::clicked, menu, [&controller, weak, kind, noteId, menu] {
            menu->close();
            if (auto n = weak.lock()) {
                if (kind == LinksMenuEntry::Kind::Link)
                    controller.removeLink(n);
                else
                    controller.removeNote(n, noteId);
            }
        });
        // Note rows get no trigger handler. The link is read at the click, not when the menu was
        // built.
        if (kind == LinksMenuEntry::Kind::Link)
            QObject::connect(action, &QAction::triggered, menu, [weak, openLink] {
                if (auto n = weak.lock())
                    openLink(n->info->link.value_or(QString()));
            });
    }
    return menu;
}

} // namespace mindmap
