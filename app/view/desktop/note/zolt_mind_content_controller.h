#pragma once

#include "app/view/desktop/note/edit_pause_timer.h"
#include "app/view/desktop/note/note_item_provider.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QWidget;

namespace editor {
class EditorClipboard;
}

namespace mindmap {
class MindMapController;
}

namespace ui_kit {
class SplitLayoutController;
}

namespace tavrio {

class DMindMapController;
class MindMapPictures;
class ReceivedVersionFollower;
class TagPopupController;
class ZoltLinkSetDetailController;
class ZoltWebAssetsFileManager;

// The controller behind a mind-map note view: loads the item through its
// provider into a live map, writes every change of the map back into the
// item's record and cache, saves on request and when it goes away; the
// view's menu actions live here.
class ZoltMindContentController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ZoltMindContentController)

public:
    static inline const QString kConvertEmpty = QStringLiteral("笔记内容为空，无法转换");
    static inline const QString kConvertNothing = QStringLiteral("转换失败：无法生成富文本内容");
    static inline const QString kConvertFailed = QStringLiteral("转换失败：");
    static inline const QString kConverted = QStringLiteral("转换成功");
    static inline const QString kConvertTitle = QStringLiteral("转换为富文本笔记");
    static inline const QString kConvertQuestion = QStringLiteral(
        "将当前思维导图转换为富文本笔记？\n\n注意：转换后内容格式会发生变化，某些格式可能无法完全保留。");
    static inline const QString kTaskFailed = QStringLiteral("创建任务失败：");
    static inline const QString kExported = QStringLiteral("导出成功：");
    static inline const QString kExportFailed = QStringLiteral("导出失败：");
    static inline const QString kUnreadable = QStringLiteral("思维导图内容无法读取：");
    // The root text of a new map whose note has no title yet.
    static inline const QString kNewRootText = QStringLiteral("思维导图");

    explicit ZoltMindContentController(std::unique_ptr<NoteItemProvider> provider,
                                       std::optional<SearchItem> searchItem = std::nullopt, QObject *parent = nullptr);
    ~ZoltMindContentController() override;

    NoteItemProvider &noteProvider() const { return *_provider; }
    QString noteId() const { return _provider->itemId(); }
    QString noteTitle() const { return _provider->infoTitle(); }
    std::optional<QString> noteContent() const { return _provider->storedContent(); }
    // A change waiting for its step counts as cached: it reaches the cache
    // before any save, export or disposal.
    bool isCache() const { return _provider->isCache() || _changePending; }
    bool isDeleted() const { return _provider->isDeleted(); }
    std::optional<base::DateTime> createTime() const { return _provider->createTime(); }
    std::optional<base::DateTime> updateTime() const { return _provider->updateTime(); }
    const QString &titleText() const { return _titleText; }
    // A title given elsewhere (a rename in the document tree): the field shows it; the
    // provider already holds it, so nothing is saved here.
    void takeTitle(const QString &title);
    // Tags written elsewhere (another device tagged the document): the tag row and
    // the tag popup show them, so a later edit here never writes the old ones back.
    void takeTags(const QString &tags);
    bool isLoading() const { return _loading; }
    const QString &loadError() const { return _loadError; }

    DMindMapController *mindMapController() const { return _map.get(); }
    TagPopupController &tagPopupController();
    ZoltWebAssetsFileManager &assets();
    const std::optional<SearchItem> &searchItem() const { return _searchItem; }
    // The link set a node tap last chose, shown in the side pane.
    const QString &linkSetUuid() const { return _linkSetUuid; }
    ZoltLinkSetDetailController *linkSetDetailController() const;
    // The side pane's split: the link set on the right of the map.
    ui_kit::SplitLayoutController *splitController() const { return _split; }

    void setContext(QWidget *context) { _context = context; }
    // Tests use an in-process clipboard; none is the system's.
    void setClipboard(editor::EditorClipboard *clipboard) { _clipboard = clipboard; }

    void onInit();
    QCoro::Task<void> refresh();
    // A version of the note came from another device: shown at once, selection kept,
    // when the map holds no unsaved change; else the next save keeps it in the history.
    QCoro::Task<void> followReceivedVersion();
    ReceivedVersionFollower &follower() const { return *_follower; }
    // The person's save (保存, Ctrl+S): the only one that brings back a deleted item.
    QCoro::Task<void> saveNote();
    // Stores what is typed without the person asking (before a search opened from the
    // page): a deleted item stays deleted, the edit kept among its saved versions.
    QCoro::Task<void> storePendingEdit();
    void jumpToSearchItem(const SearchItem &item);
    QCoro::Task<void> createTaskFromContent(QWidget *context);
    QCoro::Task<void> convertToRichText(QWidget *context);
    QCoro::Task<void> exportAsPng(QWidget *context);
    void updateTags();
    void selectZoltLink(const QString &uuid);
    // Stops listening and saves a cached change; the page calls it as the view goes.
    QCoro::Task<void> onDispose();

    // The content-changed step, awaited: record, outline, preview, cache.
    // Map changes run it once they pause for kIdleMs; flushPendingChange
    // runs a waiting one at once.
    QCoro::Task<void> contentChanged();
    QCoro::Task<void> flushPendingChange();
    static constexpr int kIdleMs = 300;
    // A run of edits without a pause is still cached this often.
    static constexpr int kMaxWaitMs = 1500;
    QString exportName() const;

    // One line per node, depth first, four spaces per level.
    static QString textOutline(mindmap::MindMapController &map);

Q_SIGNALS:
    void updateView();
    // The title or tags changed: tabs and tree rows follow.
    void titleUpdated();
    // The note became rich text: the page builds its other view.
    void noteTypeChanged();
    // The map is about to be replaced: a canvas showing it lets go.
    void mapAboutToChange();

private:
    QCoro::Task<void> save(SaveCause cause);
    QCoro::Task<void> initMindMapEditor();
    std::unique_ptr<DMindMapController> createMapController(const QString &rootDir, bool richClipboard);
    // Shared with the maps that read them, which may outlive a later root folder's.
    std::shared_ptr<MindMapPictures> picturesIn(const QString &rootDir);
    void startContentChanged();
    // A node label is being typed: its keys are not in the map yet.
    bool isLabelEditing() const;
    // Reloads the stored version; true when a change made meanwhile went over it.
    QCoro::Task<bool> showStoredVersion();
    QWidget *mountedContext(QWidget *given) const;
    void toast(QWidget *context, const QString &text) const;

    std::unique_ptr<NoteItemProvider> _provider;
    std::optional<SearchItem> _searchItem;
    std::unique_ptr<ZoltWebAssetsFileManager> _assets;
    editor::EditorClipboard *_clipboard = nullptr;
    std::unique_ptr<DMindMapController> _map;
    std::unique_ptr<mindmap::MindMapController> _exportMap;
    TagPopupController *_tagPopup = nullptr;
    QPointer<QWidget> _context;
    QString _titleText;
    QString _loadError;
    QString _linkSetUuid;
    QPointer<ZoltLinkSetDetailController> _linkSetDetail;
    ui_kit::SplitLayoutController *_split;
    bool _loading = true;
    bool _listening = false;
    bool _changePending = false;
    // Every change counted, so a reload keeps what was changed while it read.
    quint64 _edits = 0;
    EditPauseTimer *_changeTimer;
    ReceivedVersionFollower *_follower;
    std::shared_ptr<MindMapPictures> _pictures;
};

} // namespace tavrio
