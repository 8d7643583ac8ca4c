#pragma once

#include "app/view/mobile/note/mobile_note_card_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QPointer>

class QTimer;

namespace tavrio {

class MobileIconButton;
class MobileSurfaceCard;

// One note of the mobile notes list: title, update time, tag count, the
// content's preview, image thumbnails and tag chips. A tap opens the note; a
// long press (the context-menu gesture) or the more button opens its actions.
class MobileNoteCard final : public ui_kit::MvcView<MobileNoteCardController>
{
    Q_OBJECT

public:
    static constexpr int kThumb = 88;
    static constexpr int kMindHeight = 180;
    static constexpr int kLongPressMs = 500;

    explicit MobileNoteCard(MobileNoteCardController *controller, QWidget *parent = nullptr);

    QString noteId() const;
    MobileSurfaceCard *surface() const { return _surface; }
    MobileIconButton *moreButton() const { return _more; }

    // The sheets, open over the page.
    void showActions();
    void showCopySheet();
    void showExportSheet();
    void confirmDelete();

Q_SIGNALS:
    // The version history of the note was asked for.
    void historyRequested(const QString &noteId);

protected:
    void build() override;
    void rebuild() override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *content();
    // Runs `open` one turn later, while the card still exists.
    void later(std::function<void(MobileNoteCard *)> open);

    MobileSurfaceCard *_surface = nullptr;
    MobileIconButton *_more = nullptr;
    QTimer *_longPress = nullptr;
    // The press became a long press: its release opens nothing.
    bool _pressConsumed = false;
};

} // namespace tavrio
