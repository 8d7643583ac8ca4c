#pragma once

#include "app/view/desktop/note/note_mixin.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QPointer>

#include <functional>
#include <optional>

namespace tavrio {

struct EditEvent;
class MindMapCardController;
class TagPopupController;

// One note of the desktop note list: keeps its note current from the
// space's edit events and carries the note actions.
class NoteCardController final : public ui_kit::MvcContextController, public NoteMixin
{
    Q_OBJECT

public:
    static inline const QString kRichLabel = QStringLiteral("图文笔记");
    static inline const QString kMindLabel = QStringLiteral("思维导图");

    explicit NoteCardController(cloud_client::ZoltNote note, QObject *parent = nullptr);
    ~NoteCardController() override;

    // The note as the list shows it: never its whole content.
    std::optional<cloud_client::ZoltNote> note;
    // While an action runs, the stored note it was read for.
    const std::optional<cloud_client::ZoltNote> &hostNote() const override { return _stored ? _stored : note; }
    QWidget *hostContext() const override { return _view.data(); }
    void setView(QWidget *view) { _view = view; }

    bool isRichText() const;
    bool isMindMap() const;
    QString noteTypeLabel() const;
    QString noteTextContent() const;
    QString mindMapPreviewContent() const;

    // The list hands over its newest copy of the note; the card re-renders only
    // when something it shows differs.
    void takeNote(const cloud_client::ZoltNote &next);
    // The list's search keyword, around whose first hit the card keeps its excerpt.
    void setKeyword(const QString &keyword) { _keyword = keyword; }
    // The mind-map preview's controller, one for the card's life, fed the note's
    // current values; null until a mind-map note first asks for it.
    MindMapCardController *mindMapCardController() const { return _mindMapCard; }
    MindMapCardController *getOrCreateMindMapCardController();

    // Registers on the space's edit-event bus, once.
    void onInit();
    void refresh() { updateView(); }
    void openNote(QWidget *context);
    QCoro::Task<void> deleteNote();
    TagPopupController &tagPopupController();
    void updateTags();
    // Runs an action on the note as stored, read for it and let go once it ends.
    QCoro::Task<void> runOnStoredNote(std::function<QCoro::Task<void>()> action);
    // The note as stored, or as the card shows it once it is gone.
    QCoro::Task<std::optional<cloud_client::ZoltNote>> storedNote();
    // Applies a newer copy of the note (title, type, content, tags, times).
    void applySnapshot(const cloud_client::ZoltNote &snapshot);
    QCoro::Task<void> onEditEvent(EditEvent event);
    QString spaceId() const;

private:
    QPointer<QWidget> _view;
    std::optional<cloud_client::ZoltNote> _stored;
    int _storedUsers = 0;
    QString _keyword;
    TagPopupController *_tagPopup = nullptr;
    MindMapCardController *_mindMapCard = nullptr;
    QString _spaceId;
    bool _listening = false;
};

} // namespace tavrio
