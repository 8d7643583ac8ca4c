#pragma once

#include "cloud_client/src/protocol/note_records.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <qcoro/qcorotask.h>

namespace tavrio {

struct EditEvent;
class TagPopupController;

// The note of a link card: its tags are stored on every pick, and an edit of
// the note anywhere in the space reloads it (the unsaved copy first).
class ZoltLinkNoteCardController final : public ui_kit::MvcContextController
{
    Q_OBJECT

public:
    explicit ZoltLinkNoteCardController(cloud_client::ZoltNote note, QObject *parent = nullptr);
    ~ZoltLinkNoteCardController() override;

    cloud_client::ZoltNote note;
    bool isRichText() const;
    bool isMindMap() const;
    TagPopupController &tagPopupController();

    void openOriginalNote(QObject *context) const;
    void updateTags();
    QCoro::Task<void> onEditEvent(EditEvent event);
    QCoro::Task<void> reloadNote();
    void onDispose() override;

private:
    void stopListening();

    QString _spaceId;
    TagPopupController *_tagPopup = nullptr;
    bool _listening = false;
};

} // namespace tavrio
