#pragma once

#include "app/view/desktop/note/edit_pause_timer.h"
#include "app/view/desktop/note/editor_caret_place.h"
#include "app/view/desktop/note/note_item_provider.h"
#include "app/widgets/note/markdown_export_utils.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QWidget;

namespace editor {
class EditorClipboard;
class YsEditController;
} // namespace editor

namespace cloud_client {
struct ZoltTask;
}

namespace tavrio {

class NoteEditor;
class OutlineController;
class ReceivedVersionFollower;
class TagPopupController;
class ZoltWebAssetsFileManager;

// A hit of an in-note search: "line" in `extra` is where to jump.
struct SearchItem
{
    QString type;
    QString text;
    base::Json extra = base::Json::object();
};

// The controller behind a rich-text note view: loads the item through its
// provider, keeps the block editor over it, caches every edit and saves on
// request and when it goes away; the view's actions live here.
class ZoltRichContentController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ZoltRichContentController)

public:
    static inline const QString kMarkdownDone = QStringLiteral("导出成功：");
    static inline const QString kConvertEmpty = QStringLiteral("笔记内容为空，无法转换");
    static inline const QString kConvertNothing = QStringLiteral("转换失败：无法生成思维导图内容");
    static inline const QString kConvertFailed = QStringLiteral("转换失败：");
    static inline const QString kConverted = QStringLiteral("转换成功");
    static inline const QString kTaskFailed = QStringLiteral("创建任务失败：");
    static inline const QString kExportFailed = QStringLiteral("导出失败：");
    static inline const QString kUnreadable = QStringLiteral("笔记内容无法读取：");

    explicit ZoltRichContentController(std::unique_ptr<NoteItemProvider> provider,
                                       std::optional<SearchItem> searchItem = std::nullopt, QObject *parent = nullptr);
    ~ZoltRichContentController() override;

    NoteItemProvider &noteProvider() const { return *_provider; }
    QString noteId() const { return _provider->itemId(); }
    QString noteTitle() const { return _provider->infoTitle(); }
    std::optional<QString> noteContent() const { return _provider->storedContent(); }
    // An edit waiting for the idle step counts as cached: it reaches the cache
    // before any save, export or disposal.
    bool isCache() const { return _provider->isCache() || _changePending; }
    bool hasPendingChange() const { return _changePending; }
    bool isDeleted() const { return _provider->isDeleted(); }
    std::optional<base::DateTime> createTime() const { return _provider->createTime(); }
    std::optional<base::DateTime> updateTime() const { return _provider->updateTime(); }
    // The title field's text.
    const QString &titleText() const { return _titleText; }
    // A title given elsewhere (a rename in the document tree): the field shows it; the
    // provider already holds it, so nothing is saved here. Ignored while the person
    // types in the title field: what they typed wins.
    void takeTitle(const QString &title);
    // Tags written elsewhere (another device tagged the document): the tag row and
    // the tag popup show them, so a later edit here never writes the old ones back.
    void takeTags(const QString &tags);
    // The title field has the keyboard: refreshes leave the title as typed.
    void setTitleEditing(bool editing) { _titleEditing = editing; }
    bool isTitleEditing() const { return _titleEditing; }

    editor::YsEditController *editController() const;
    bool isPreviewMode() const { return _isPreviewMode; }
    // The shown item is read-only: preview mode or a deleted note.
    bool isReadOnly() const { return _isPreviewMode || isDeleted(); }
    bool isOutlineOpen() const { return _outlineOpen; }
    // Why the content could not be shown, when it could not.
    const QString &loadError() const { return _loadError; }
    OutlineController &outlineController() const { return *_outline; }
    TagPopupController &tagPopupController();
    const std::optional<SearchItem> &searchItem() const { return _searchItem; }

    // Where toasts and dialogs open; a gone context silences them.
    void setContext(QWidget *context) { _context = context; }
    // Tests use an in-process clipboard.
    void setClipboard(editor::EditorClipboard *clipboard) { _clipboard = clipboard; }

    void onInit();
    QCoro::Task<void> refresh();
    // A version of the note or document came from another device: shown at once, caret
    // kept, when the editor holds no unsaved edit; else the next save keeps it in the history.
    QCoro::Task<void> followReceivedVersion();
    ReceivedVersionFollower &follower() const { return *_follower; }
    // The person's save (保存, Ctrl+S): the only one that brings back a deleted item.
    QCoro::Task<void> saveNote();
    // Stores what is typed without the person asking (before a search opened from the
    // page): a deleted item stays deleted, the edit kept among its saved versions.
    QCoro::Task<void> storePendingEdit();
    QCoro::Task<void> updateTitle(QString title);
    void updateTags();
    void togglePreviewMode();
    void toggleOutline();
    void jumpToSearchItem(const SearchItem &item);
    QCoro::Task<void> copyAsText(QWidget *context);
    QCoro::Task<void> copyAsRichText(QWidget *context);
    QCoro::Task<void> copyAsMarkdown(QWidget *context);
    void copyAsInternalLink() {}
    QCoro::Task<void> pasteAsText();
    QCoro::Task<void> pasteAsRichText();
    QCoro::Task<void> pasteAsMarkdown();
    QCoro::Task<void> pasteAsHtml();
    QCoro::Task<void> exportAsPdf(QWidget *context);
    QCoro::Task<void> exportAsMarkdown(QWidget *context);
    QCoro::Task<void> exportAsPng(QWidget *context);
    QCoro::Task<void> convertToMindMap(QWidget *context);
    QCoro::Task<void> createTaskFromContent(QWidget *context);
    // Stops listening and saves a cached edit; the page calls it as the view goes.
    QCoro::Task<void> onDispose();

    // The whole content-changed step, awaited. Edits run it once typing
    // pauses for kIdleMs; flushPendingChange runs a waiting one at once.
    QCoro::Task<void> contentChanged();
    QCoro::Task<void> flushPendingChange();
    static constexpr int kIdleMs = 300;
    // A run of edits without a pause is still cached this often.
    static constexpr int kMaxWaitMs = 1500;
    // The editor for copies and exports: the open one, else one laid out off
    // screen from the stored content; none without stored content.
    NoteEditor *editorForExport();
    std::shared_ptr<NoteEditor> sharedEditorForExport();
    // Markdown of the whole note, images linked on the file host.
    QString exportMarkdown(const MarkdownExportUtils::LocalImages &images = {});
    QString exportName(const QString &extension) const;

Q_SIGNALS:
    void updateView();
    // The title or tags changed: tabs and tree rows follow.
    void titleUpdated();
    // The note became a mind map: the page builds its other view.
    void noteTypeChanged();
    // The editor is about to be replaced: a surface showing it lets go.
    void editorAboutToChange();
    // The last running reload is over.
    void refreshFinished();

private:
    QCoro::Task<void> save(SaveCause cause);
    void buildEditor();
    void scheduleSearchJump();
    void startContentChanged();
    void listen();
    // Reloads the stored version; true when keys typed meanwhile went over it.
    QCoro::Task<bool> showStoredVersion();
    QWidget *mountedContext(QWidget *given) const;
    void toast(QWidget *context, const QString &text) const;

    std::unique_ptr<NoteItemProvider> _provider;
    std::optional<SearchItem> _searchItem;
    std::unique_ptr<ZoltWebAssetsFileManager> _assets;
    std::unique_ptr<editor::EditorClipboard> _systemClipboard;
    editor::EditorClipboard *_clipboard = nullptr;
    // Shared with running exports, whose blocks belong to it.
    std::shared_ptr<NoteEditor> _editor;
    std::shared_ptr<NoteEditor> _exportEditor;
    OutlineController *_outline;
    TagPopupController *_tagPopup = nullptr;
    QPointer<QWidget> _context;
    QString _titleText;
    QString _loadError;
    bool _isPreviewMode = false;
    bool _outlineOpen = false;
    bool _listening = false;
    bool _changePending = false;
    // Content-changed steps started, and the latest whose reading the provider holds.
    quint64 _contentTurns = 0;
    quint64 _contentApplied = 0;
    bool _titleEditing = false;
    // Reloads under way, and every edit counted, so a reload keeps what was typed meanwhile.
    int _refreshing = 0;
    quint64 _edits = 0;
    EditPauseTimer *_changeTimer;
    ReceivedVersionFollower *_follower;
    // A follow's caret, until the editor of the version it shows is built.
    std::optional<EditorCaretPlace> _followCaret;
    bool _followBuiltFromCache = false;
};

} // namespace tavrio
