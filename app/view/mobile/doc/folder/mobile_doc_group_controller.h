#pragma once

#include <utility>

#include "app/view/desktop/doc/doc_group_tab_controller.h"
#include "app/view/mobile/doc/tree/mobile_doc_tree_controller.h"
#include "cloud_client/src/protocol/doc_records.h"
#include "ui_kit/utils/mvc/mvc_controller.h"
#include "ui_kit/utils/split_layout/split_layout_controller.h"

#include <QPointer>
#include <QSet>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace tavrio {

class DocGroupWriteFollower;
class DocServiceImpl;
struct DataKindChange;
struct EditEvent;
class ZoltMindContentController;
class ZoltRichContentController;

// The mobile folder page: the repository and its folders, the tree panel, the
// split between tree and editor and the editor of the open node. Leaving a
// node or the page saves its edits.
class MobileDocGroupController final : public ui_kit::MvcContextController, public ui_kit::MvcMixin
{
    Q_OBJECT

public:
    MobileDocGroupController(QString docGroupId, std::optional<QString> docNodeId, QString spaceId = {},
                             QObject *parent = nullptr);
    ~MobileDocGroupController() override;

    const QString docGroupId;
    const std::optional<QString> docNodeId;

    // The tree pane's width for the whole run, none before any was seen.
    static std::optional<double> &rememberedTreeWidth();

    DocGroupTabController *tabController() const { return _tab; }
    MobileDocTreeController *treeController() const { return _tree; }
    ui_kit::SplitLayoutController *splitController() const { return _split; }
    ZoltRichContentController *richController() const { return _rich.get(); }
    ZoltMindContentController *mindController() const { return _mind.get(); }
    bool hasContent() const { return _rich || _mind; }
    // True once, for the first document shown by a page built with a node to
    // open (the way back to it): that document takes the keyboard.
    bool takeContentKeyboard() { return std::exchange(_contentTakesKeyboard, false); }
    const std::optional<cloud_client::DuvuZirNode> &currentNode() const { return _currentNode; }
    const QString &spaceId() const { return _spaceId; }

    QString activeGroupId() const;
    std::optional<cloud_client::DuvuZirGroup> activeGroup() const;
    QList<cloud_client::DuvuZirGroup> groups() const;
    QString repositoryId() const;
    QString folderTitle() const;
    bool treeVisible() const;
    QString currentDocNodeType() const;
    bool isMindMapContent() const;
    bool isRichContent() const;
    QString currentDocNodeTitle() const;
    bool isEditing() const { return _editing && hasContent(); }
    bool isCache() const;
    bool canUndo() const;
    bool canRedo() const;
    // The view tells where the keyboard focus is.
    void setEditing(bool editing);

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;
    void onDispose() override;

    QCoro::Task<void> queryAndOpenDocNode(QString nodeId);
    QCoro::Task<void> openDocNode(std::optional<cloud_client::DuvuZirNode> node);
    // The person's save from the sheet: the only one that brings back a deleted document.
    QCoro::Task<void> saveNote();
    // Stores the open document's edit as leaving it does, without the person asking.
    QCoro::Task<void> storePendingEdit();
    QCoro::Task<void> switchDocGroup(cloud_client::DuvuZirGroup group);
    QCoro::Task<void> refresh();
    QCoro::Task<void> renameDocGroup(cloud_client::DuvuZirGroup group, QString title);
    // After the user confirmed; leaves for the next folder, the repository page or back.
    QCoro::Task<void> deleteDocGroup(cloud_client::DuvuZirGroup group);
    void toggleDocTree();
    void onSplitLayoutChanged();
    void undo();
    void redo();

    DocServiceImpl &docService();

Q_SIGNALS:
    // The open editor is about to go: a view showing it lets go first.
    void contentAboutToChange();

private:
    // What leaving an editor does with its unsaved edit.
    enum class Leave { save, drop };

    void handleTabControllerChanged();
    void bindTree();
    void bindSplit();
    void releaseContent(Leave leave = Leave::save);
    // A document, folder or repository deleted on another device.
    void onDeletedElsewhere(const EditEvent &event);
    // The open node's row written elsewhere (a rename from the tree, another
    // device): the crumb and the editor take its title, so that leaving the
    // node does not write the older one back.
    void onDocNodesWritten(const DataKindChange &change);
    QCoro::Task<void> followOpenNode(QString nodeId);
    // The node behind the open editor; empty without one.
    QString openNodeId() const;
    // The open document is gone: its editor closes without saving, the tree shows again.
    void closeDeletedContent();
    void rememberOpenNode(const QString &uuid);
    // After the active folder was deleted: the next folder, else the repository page, else back.
    QCoro::Task<void> leaveDeletedGroup(QString repoId, bool wasActive, std::optional<cloud_client::DuvuZirGroup> next);
    std::optional<cloud_client::DuvuZirGroup> groupAfter(const QString &deleted) const;
    // One round of following folder writes: the folder list loads again, and the page leaves
    // the open folder when it went. Never awaits the follower: a round runs it.
    QCoro::Task<void> readWrittenGroups();
    // After a folder write of this page: the list as stored, read once with the write's notice.
    QCoro::Task<void> reloadAfterOwnGroupWrite();
    void startDetached(QCoro::Task<void> task, const QString &label);

    QString _spaceId;
    QPointer<DocGroupTabController> _tab;
    QPointer<MobileDocTreeController> _tree;
    // Folders written by anyone, this page included, reach the folder list through it.
    DocGroupWriteFollower *_groupFollower = nullptr;
    // Folders this page has left or is leaving for being deleted: it leaves each once.
    QSet<QString> _groupsLeft;
    QPointer<ui_kit::SplitLayoutController> _split;
    std::unique_ptr<ZoltRichContentController> _rich;
    std::unique_ptr<ZoltMindContentController> _mind;
    std::optional<cloud_client::DuvuZirNode> _currentNode;
    bool _contentTakesKeyboard = false;
    bool _editing = false;
    bool _frameUpdatePending = false;
    quint64 _followGeneration = 0;
};

} // namespace tavrio
