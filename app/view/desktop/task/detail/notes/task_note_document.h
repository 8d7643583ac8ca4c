#pragma once

#include "app/view/desktop/task/detail/notes/task_note_cache.h"

#include <QMarginsF>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace editor {
class YsEditController;
}

namespace tavrio {

class NoteEditor;
class ZoltWebAssetsFileManager;

// One rich-text document of a task pane (an item's note, an issue's answer)
// in the block editor, with its unsaved copy in the configuration store. The
// owner's uuid names the cache entry; every load builds a fresh editor.
class TaskNoteDocument final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TaskNoteDocument)

public:
    static inline const QString kSaveFailed = QStringLiteral("保存失败");
    // Said by the save that wrote what was typed over a version another writer stored meanwhile.
    static inline const QString kReplacedOther = QStringLiteral("内容在别处也被修改过，保存时已用这里的版本替换");

    // The stored content of an owner, the empty text for none.
    using StoredContent = std::function<QCoro::Task<QString>()>;
    // Stores the document's JSON; false when nothing was stored.
    using Store = std::function<QCoro::Task<bool>(QString json)>;

    TaskNoteDocument(QString cachePrefix, QMarginsF padding, QString spaceId, QObject *parent = nullptr);
    ~TaskNoteDocument() override;

    const TaskNoteCache &cache() const { return _cache; }
    const QString &ownerId() const { return _ownerId; }
    editor::YsEditController *editController() const;
    bool unsaved() const { return _unsaved; }

    // A flagged, non-empty cached copy wins over the stored content. A load
    // overtaken by a later one installs nothing and answers false.
    QCoro::Task<bool> load(QString ownerId, StoredContent stored);
    // Takes what another writer (another device, another page) stored for the
    // owner into the editor: at once, caret kept, while nothing typed is unsaved;
    // otherwise the typing stays and its save says what it replaced. One follow
    // runs at a time, and one asked for during a load runs after it.
    QCoro::Task<void> follow();
    bool isFollowing() const { return _following; }
    // Drops the editor (no owner any more); running loads are void.
    void clear();
    void saveCache();
    // `unsaved` goes off only when the store answered and no edit came in
    // meanwhile; a failed or empty answer keeps it and asks for a toast.
    QCoro::Task<bool> save(Store store);

    void copyAsText();
    void copyAsRichText();
    QCoro::Task<void> copyAsMarkdown();
    QCoro::Task<void> pasteAsText();
    QCoro::Task<void> pasteAsRichText();
    QCoro::Task<void> pasteAsMarkdown();
    QCoro::Task<void> pasteAsHtml();

Q_SIGNALS:
    void changed();
    // The shown editor is about to go: a surface holding it lets go first.
    void editorAboutToChange();
    void toastRequested(const QString &text);
    // A new editor is shown (a load or a follow put it in).
    void installed();

private:
    void install(const QString &ownerId, const QString &content, bool unsaved);
    QCoro::Task<void> followOnce();
    bool isStoredHere(const QString &content) const;
    void contentChanged();
    // The editor with its block tree laid out, for copies of a never shown note.
    NoteEditor *attachedEditor();

    TaskNoteCache _cache;
    QMarginsF _padding;
    QString _spaceId;
    QString _ownerId;
    std::unique_ptr<ZoltWebAssetsFileManager> _assets;
    std::unique_ptr<NoteEditor> _editor;
    bool _unsaved = false;
    quint64 _loads = 0;
    quint64 _edits = 0;
    StoredContent _stored;
    // What the store held when the editor was built, or what this editor last stored.
    std::optional<QString> _storedBase;
    // What a save of this editor is writing now: its echo is no other writer's.
    std::optional<QString> _storing;
    int _loading = 0;
    bool _following = false;
    bool _again = false;
    bool _followAfterLoad = false;
    // Another writer's version came while keys were unsaved: the next save replaces it.
    bool _replacesOther = false;
};

} // namespace tavrio
