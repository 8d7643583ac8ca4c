#include "app/view/desktop/doc/create_doc_button.h"

#include "app/service/content/content_support.h"
#include "app/view/desktop/doc/doc_tree_styles.h"
#include "app/view/desktop/doc/duvu_zir_tree_controller.h"
#include "ui_kit/popup/drop_menu_widget.h"
#include "ui_kit/popup/popup_window_widget.h"

namespace tavrio {

CreateDocButton::CreateDocButton(DuvuZirTreeController *controller, QWidget *parent)
    : DesktopIconButton(QStringLiteral("add"), 16,
                        doc_tree_style::roundIconButton(DesktopLayoutTokens::current(), kSide,
                                                        DesktopLayoutTokens::current().neutralMutedColor()),
                        kName, parent),
      _controller(controller)
{
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (_menu.clickOpens())
            showMenu();
    });
}

void CreateDocButton::setTarget(DuvuZirTreeNodePtr parentNode, std::optional<QString> groupId,
                                std::optional<QString> repoId)
{
    _parent = std::move(parentNode);
    _groupId = std::move(groupId);
    _repoId = std::move(repoId);
}

bool CreateDocButton::menuOpen() const
{
    return _menu.isOpen();
}

void CreateDocButton::showMenu()
{
    QPointer<CreateDocButton> self(this);
    std::vector<ui_kit::DropMenu> entries;
    entries.push_back(doc_tree_style::menuEntry(kNewNode, QStringLiteral("description"), [self] {
        if (self)
            self->showCreateDocPageDialog(std::nullopt);
    }));
    entries.push_back(doc_tree_style::menuEntry(kNewMindMap, QStringLiteral("account_tree"), [self] {
        if (self)
            self->showCreateDocPageDialog(QStringLiteral("mindmap"));
    }));
    ui_kit::DropMenuOptions options;
    options.width = kMenuWidth;
    options.itemHeight = 36;
    // The button sits at the tree's right edge: a menu running right from it
    // would lie over the open document's first words.
    options.alignment = ui_kit::Alignment::bottomRight();
    _menu.track(ui_kit::showDropMenu(this, std::move(entries), options));
}

void CreateDocButton::showCreateDocPageDialog(std::optional<QString> nodeType)
{
    std::optional<cloud_client::DuvuZirNode> parentRow;
    if (_parent) {
        _parent->expanded = true;
        parentRow = *_parent->docNode;
    }
    content::startDetached(_controller->createDocNode(parentRow, std::move(nodeType), _groupId, _repoId),
                  QStringLiteral("[CreateDocButton] create"));
}

} // namespace tavrio
