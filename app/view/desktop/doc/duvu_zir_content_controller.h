#pragma once

#include "app/view/desktop/doc/zolt_content_item.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QPointer>

#include <functional>

namespace tavrio {

class DuvuZirContentLayoutController;

// Turns document nodes into tabs whose editors fit the node's type, and
// follows a node's new title in the tabs.
class DuvuZirContentController final : public ui_kit::MvcController
{
    Q_OBJECT

public:
    DuvuZirContentController(QString spaceId, DuvuZirContentLayoutController *layout, QObject *parent = nullptr);
    ~DuvuZirContentController() override;

    DuvuZirContentLayoutController *layoutController() const;

    void openDocNode(const std::optional<cloud_client::DuvuZirNode> &node, std::optional<OpenPosition> position,
                     std::optional<SearchItem> searchItem);
    ZoltContentItem createContentItem(const cloud_client::DuvuZirNode &node, std::optional<OpenPosition> position,
                                      std::optional<SearchItem> searchItem);
    // A node whose title or tags changed, from its editor or the tree.
    void onUpdateTitle(const cloud_client::DuvuZirNode &node);

    // An editor changed its node's title or tags; the page passes it on to the tree.
    std::function<void(const cloud_client::DuvuZirNode &)> onEditorTitleUpdated;

private:
    QString _spaceId;
    QPointer<DuvuZirContentLayoutController> _layout;
};

} // namespace tavrio
