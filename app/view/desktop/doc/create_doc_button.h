#pragma once

#include "app/view/desktop/doc/doc_menu_toggle.h"
#include "app/view/desktop/doc/duvu_zir_tree_node.h"
#include "app/widgets/desktop/desktop_icon_button.h"

#include <QPointer>

#include <optional>

namespace tavrio {

class DuvuZirTreeController;

// The "+" of a group header or a node row: its menu creates a rich-text or mind-map
// document, a root of the group or a child of the row's node.
class CreateDocButton final : public DesktopIconButton
{
    Q_OBJECT

public:
    static inline const QString kName = QStringLiteral("新建文档");
    static inline const QString kNewNode = QStringLiteral("新建节点");
    static inline const QString kNewMindMap = QStringLiteral("新建思维导图");
    static constexpr int kSide = 24;
    static constexpr int kMenuWidth = 180;

    CreateDocButton(DuvuZirTreeController *controller, QWidget *parent = nullptr);

    // A node row's button makes children of that node; a header's makes roots of its group.
    void setTarget(DuvuZirTreeNodePtr parentNode, std::optional<QString> groupId, std::optional<QString> repoId);

    void showMenu();
    bool menuOpen() const;
    void showCreateDocPageDialog(std::optional<QString> nodeType);

private:
    DuvuZirTreeController *_controller;
    DuvuZirTreeNodePtr _parent;
    std::optional<QString> _groupId;
    std::optional<QString> _repoId;
    DocMenuToggle _menu;
};

} // namespace tavrio
