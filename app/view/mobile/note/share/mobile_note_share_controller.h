#pragma once

#include "cloud_client/src/protocol/entity_records.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <optional>

namespace tavrio {

class NoteService;

// The share of one note as the share page edits it: the stored share, or a
// new one that reaches the server only through upsertShare.
class MobileNoteShareController final : public ui_kit::MvcContextController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MobileNoteShareController)

public:
    explicit MobileNoteShareController(QString noteId, QObject *parent = nullptr);
    ~MobileNoteShareController() override;

    const QString noteId;
    std::optional<cloud_client::ZoltNote> note;
    std::optional<cloud_client::ZoltNoteShare> share;
    std::optional<QString> shareBaseUrl;

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;

    QCoro::Task<void> loadNote();
    QCoro::Task<void> fetchShareInfo();
    static QString _generatePassword();
    QString shareLink() const;
    bool isStored() const { return share && share->id.has_value(); }
    // A share exists and is public or has a password.
    bool canSave() const;
    QCoro::Task<void> upsertShare();
    void copyShareLink(const QString &message = {});
    QCoro::Task<void> deleteShare();
    void regeneratePassword();
    void updatePassword(const QString &password);
    void updatePublic(bool isPublic);

Q_SIGNALS:
    // The page asks to be closed (a missing note, a failed load).
    void closeRequested();

private:
    NoteService &noteService() const;
    void toast(const QString &message) const;
};

} // namespace tavrio
