#pragma once

#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "cloud_client/src/protocol/doc_records.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace tavrio {

class DuvuZirNoteProvider;
class ZoltMindContentController;
class ZoltMindContentView;
class ZoltRichContentView;

// The editor of one document tab: a rich-text or mind-map view over the node,
// chosen by its type. Going away saves the open edit.
class DuvuZirDocTabContent final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kUnsupported = QStringLiteral("暂不支持此文档类型");
    static inline const QString kTitleName = QStringLiteral("文档标题");
    static inline const QString kBodyName = QStringLiteral("文档正文");

    enum class Kind { rich, mind, unsupported };
    // Absent counts as rich text; "rich" or "text" in it rich text, "mind" a mind map.
    static Kind kindOf(const std::optional<QString> &docNodeType);

    DuvuZirDocTabContent(cloud_client::DuvuZirNode node, std::optional<SearchItem> searchItem, QString spaceId,
                         QWidget *parent = nullptr);
    ~DuvuZirDocTabContent() override;

    Kind kind() const { return _kind; }
    ZoltRichContentController *richController() const { return _rich.get(); }
    ZoltMindContentController *mindController() const { return _mind.get(); }
    QWidget *editorView() const { return _view; }
    // The node as its editor holds it now (title and tags follow the editor).
    std::optional<cloud_client::DuvuZirNode> currentNode() const;

    void jumpToSearchItem(const SearchItem &item);
    // The node is gone: the editor drops its unsaved edit and saves nothing more.
    void markDeleted();
    // Another device deleted the node: the editor goes on with what is typed in it, and its
    // next save brings the node back.
    void markDeletedElsewhere();
    // A title changed elsewhere (the tree): the editor saves with it from now on. A row read
    // while the editor's own title or tags were being written may be older than them: those
    // stay. Answers the title the tab shows now.
    QString takeNode(const cloud_client::DuvuZirNode &node);

    // Told after the editor changed the node's title or tags.
    std::function<void(const cloud_client::DuvuZirNode &)> onTitleUpdated;

private:
    void build(std::optional<SearchItem> searchItem);
    void release();
    DuvuZirNoteProvider *provider() const;

    cloud_client::DuvuZirNode _node;
    QString _spaceId;
    Kind _kind = Kind::rich;
    QVBoxLayout *_layout;
    std::unique_ptr<ZoltRichContentController> _rich;
    std::unique_ptr<ZoltMindContentController> _mind;
    QPointer<QWidget> _view;
    // The editor's first load has ended.
    bool _loaded = false;
};

} // namespace tavrio
