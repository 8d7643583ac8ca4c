#pragma once

#include "app/view/desktop/doc/zolt_content_item.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QPointer>

namespace ui_kit {
class SplitLayoutController;
}

namespace tavrio {

class DuvuZirContentController;
class DuvuZirContentLayoutController;
class DuvuZirTreeController;

// The body of the document page: the split between tree and content, the
// tree's controller and the content area's controllers. It outlives the
// group controllers of the navigations inside one repository.
class DuvuZirPageController final : public ui_kit::MvcController
{
    Q_OBJECT

public:
    static constexpr double kTreeSize = 320;

    explicit DuvuZirPageController(QString spaceId, QObject *parent = nullptr);
    ~DuvuZirPageController() override;

    ui_kit::SplitLayoutController *split() const;
    DuvuZirTreeController *treeController() const;
    DuvuZirContentController *contentController() const;
    DuvuZirContentLayoutController *layoutController() const;
    // The node whose tab was selected last in either pane.
    std::optional<QString> selectId() const;
    bool isTreeShown() const;

    void openDocNode(const cloud_client::DuvuZirNode &node, std::optional<OpenPosition> position,
                     std::optional<SearchItem> searchItem);
    void onSelectedDocNodeChanged();
    void onUpdateTitle(const cloud_client::DuvuZirNode &node);
    void toggleDocTree();

private:
    QPointer<ui_kit::SplitLayoutController> _split;
    QPointer<DuvuZirTreeController> _tree;
    QPointer<DuvuZirContentLayoutController> _layout;
    QPointer<DuvuZirContentController> _content;
};

} // namespace tavrio
