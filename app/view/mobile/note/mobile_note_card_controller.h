#pragma once

#include "app/view/desktop/note/note_mixin.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QHash>
#include <QStringList>

namespace tavrio {

struct EditEvent;
class ImageController;

// One note of the mobile notes list: follows the edit events of its note
// for as long as it is the card's controller, and finds the content's images.
class MobileNoteCardController final : public ui_kit::MvcContextController, public ui_kit::MvcMixin, public NoteMixin
{
    Q_OBJECT

public:
    explicit MobileNoteCardController(cloud_client::ZoltNote note, QObject *parent = nullptr);
    ~MobileNoteCardController() override;

    std::optional<cloud_client::ZoltNote> note;
    QStringList images;
    // What the card previews, read from the content the note holds: a restore
    // or another writer may leave the stored preview of a replaced version.
    QString previewText;
    QString mindMapContent;

    const std::optional<cloud_client::ZoltNote> &hostNote() const override { return note; }
    QWidget *hostContext() const override { return context(); }

    bool isRichText() const;
    bool isMindMap() const;
    QStringList tags() const;
    // Whether the edit bus holds this controller's listener.
    bool isListening() const { return _listening; }

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;
    void onDispose() override;

    void refresh();
    QCoro::Task<void> reloadNote();
    void openNote(QWidget *context);
    ImageController &createImageController(const QString &reference);
    QCoro::Task<void> deleteNote();

    // The image references of a note's content, distinct, in order of first occurrence.
    static QStringList imageReferences(const QString &content);

private:
    void listenToEdits();
    void stopListening();
    QCoro::Task<void> onEditEvent(EditEvent event);

    QString _spaceId;
    QHash<QString, ImageController *> _imageControllers;
    bool _listening = false;
};

} // namespace tavrio
