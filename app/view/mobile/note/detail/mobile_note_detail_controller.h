#pragma once

#include "cloud_client/src/protocol/note_records.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QTimer;

namespace editor {
class EditorClipboard;
class YsEditController;
} // namespace editor

namespace tavrio {

class DMindMapController;
struct EditEvent;
class EditPauseTimer;
class MindMapPictures;
class NoteEditor;
class NoteServiceImpl;
class ReceivedVersionFollower;
class TagPopupController;
class TaskServiceImpl;
class ZoltNoteProvider;
class ZoltWebAssetsFileManager;

// The mobile note editor's controller: loads one note into the block editor
// or the mind map, snapshots every change into the note's cached copy through
// its provider, saves on request and when the page goes (deleting a note left
// empty), and carries out the page's menu commands.
class MobileNoteDetailController final : public ui_kit::MvcContextController
{
    Q_OBJECT

public:
    explicit MobileNoteDetailController(QString noteId, QObject *parent = nullptr);
    ~MobileNoteDetailController() override;

    const QString noteId;
    // The page's working copy; none until loaded.
    std::optional<cloud_client::ZoltNote> note;
    // The title field's text.
    QString titleText;
    bool editorFocused = false;
    bool hasUnsavedChanges = false;

    bool isMindMap() const;
    bool isRichText() const { return !isMindMap(); }
    // The note id has no stored note: shown read-only, never cached, saved or deleted.
    bool isDeleted() const;
    // No title and no content: the note just made, or one left as it was made.
    bool isNoteEmpty() const;
    QStringList tags() const;
    bool canUndo() const;
    bool canRedo() const;

    editor::YsEditController *editController() const;
    NoteEditor *noteEditor() const { return _editor.get(); }
    DMindMapController *mindMapController() const { return _map.get(); }
    ZoltNoteProvider *noteProvider() const { return _provider.get(); }
    TagPopupController &tagPopupController();
    NoteServiceImpl &noteService() const;
    TaskServiceImpl &taskService() const;

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onDidUpdateWidget(QWidget *context, ui_kit::MvcController *old) override;
    void onDispose() override;

    QCoro::Task<void> loadNote();
    // A version of the note came from another device: shown at once, caret kept, when
    // the page holds no unsaved edit; else the next save keeps it in the history.
    QCoro::Task<void> followReceivedVersion();
    ReceivedVersionFollower &follower() const { return *_follower; }
    QCoro::Task<void> saveNoteTitle(QString title);
    QCoro::Task<void> saveTags();
    QCoro::Task<void> saveNote();
    // Stores the cached edit without a word, as leaving the page does: a
    // search started from the page finds the note as it is shown.
    QCoro::Task<void> storePendingEdit();
    void clearEditorFocus();
    void setEditorFocused(bool focused);
    void undo();
    void redo();

    QCoro::Task<void> copyAsText();
    QCoro::Task<void> copyAsRichText();
    QCoro::Task<void> copyAsMarkdown();
    QCoro::Task<void> copyAsInternalLink();
    QCoro::Task<void> pasteAsText();
    QCoro::Task<void> pasteAsRichText();
    QCoro::Task<void> pasteAsMarkdown();
    QCoro::Task<void> pasteAsHtml();
    QCoro::Task<void> exportAsPng();
    QCoro::Task<void> exportAsMarkdown();
    QCoro::Task<void> exportAsPdf();
    QCoro::Task<void> shareNote();
    QCoro::Task<void> createTaskFromContent();
    void showNoteDetails();

    // A change is snapshotted at the end of its event-loop turn; once a
    // snapshot of this note took longer than kSnapshotBudgetMs (a note of
    // some 100,000 characters), the next ones wait until typing pauses for
    // kIdleMs, so keystrokes stay quick. Saving and leaving flush it first.
    static constexpr double kSnapshotBudgetMs = 2.0;
    static constexpr int kIdleMs = 300;
    // A steady typist's run is written at least this often.
    static constexpr int kMaxWaitMs = 1500;
    // Runs a snapshot the last change asked for and waits for its cache write.
    QCoro::Task<void> flushSnapshot();
    bool snapshotPending() const { return _snapshotPending; }
    bool snapshotsDeferred() const { return _lastSnapshotMs > kSnapshotBudgetMs; }
    // The file name an export proposes for `extension`.
    QString exportName(const QString &extension) const;
    // Tests use an in-process clipboard; none is the system's.
    void setClipboard(editor::EditorClipboard *clipboard) { _clipboard = clipboard; }

Q_SIGNALS:
    // The editor or the map is about to be replaced: a view showing it lets go.
    void editorAboutToChange();

private:
    // Reads the note and builds its editor. `following` reads the stored row again, and keys
    // typed meanwhile keep the editor, which then goes over what was read: the answer is true.
    QCoro::Task<bool> readNote(bool following);
    QCoro::Task<bool> showStoredVersion();
    QCoro::Task<void> initRichTextEditor();
    QCoro::Task<void> initMindMapEditor();
    void createDefaultMindMap(const QString &rootDir);
    std::unique_ptr<DMindMapController> makeMapController(const QString &rootDir);
    // Shared with the maps that read them.
    std::shared_ptr<MindMapPictures> picturesIn(const QString &rootDir);
    void watchPictures();
    void requestSnapshot();
    void listenForReceived();
    // The open note was deleted (here by another writer, or on another device).
    void takeDeletion(const EditEvent &event);
    QCoro::Task<void> saveRichTextContent();
    QCoro::Task<void> saveMindMapContent();
    std::optional<QString> selectedTags() const;
    void toast(const QString &text) const;
    void showTaskCreatedDialog(const QString &taskName, const QString &taskId);
    QWidget *livePage() const;

    std::shared_ptr<ZoltNoteProvider> _provider;
    std::shared_ptr<NoteEditor> _editor;
    std::unique_ptr<DMindMapController> _map;
    std::shared_ptr<MindMapPictures> _pictures;
    std::unique_ptr<ZoltWebAssetsFileManager> _assets;
    std::unique_ptr<editor::EditorClipboard> _systemClipboard;
    editor::EditorClipboard *_clipboard = nullptr;
    TagPopupController *_tagPopup = nullptr;
    QString _spaceId;
    bool _snapshotPending = false;
    // Every change counted, so a reload keeps what was typed while it read.
    quint64 _edits = 0;
    double _lastSnapshotMs = 0;
    EditPauseTimer *_idleTimer;
    ReceivedVersionFollower *_follower;
};

} // namespace tavrio
