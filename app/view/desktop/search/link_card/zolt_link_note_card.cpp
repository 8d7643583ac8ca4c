/*
 * Shows a linked note as a card, its body chosen by the note's type. The frame is disposable:
 * rebuild makes a new one from the controller's note at construction and on each changed signal,
 * so fresh content and new tags reach the screen the same way. Actions on the frame call back into
 * the controller, guarded against a card that is already gone.
 */
#include "app/view/desktop/search/link_card/zolt_link_note_card.h"

#include "app/view/desktop/note/mind_map_card.h"
#include "app/view/desktop/note/tag_popup_controller.h"
#include "app/view/desktop/search/link_card/link_card_preview.h"
#include "app/view/desktop/search/link_card/link_tag_row.h"
#include "app/view/desktop/search/link_card/zolt_link_card_frame.h"
#include "app/view/desktop/search/link_card/zolt_link_note_card_controller.h"

#include "base/date_time.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace tavrio {

ZoltLinkNoteCard::ZoltLinkNoteCard(ZoltLinkNoteCardController *controller, std::function<void()> onTap,
                                   std::function<void()> onDelete, QWidget *parent)
    : QWidget(parent), _controller(controller), _onTap(std::move(onTap)), _onDelete(std::move(onDelete))
{
    // As a child the controller is destroyed with the card, which keeps the raw pointer valid.
    _controller->setParent(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(_controller, &ui_kit::MvcController::changed, this, &ZoltLinkNoteCard::rebuild);
    rebuild();
}

void ZoltLinkNoteCard::rebuild()
{
    // A picker or menu of the old frame may still be on its way out.
    if (_frame) {
        // Removing and hiding take effect now, deletion only later: the signal that leads here may
        // come from a tag pick in the old frame, whose callback must be able to return.
        layout()->removeWidget(_frame);
        _frame->hide();
        _frame->deleteLater();
    }
    // This reference serves only this run of rebuild; the lambdas below leave it out and go
    // through the card, since the controller can replace the note's fields later.
    const auto &note = _controller->note;
    QPointer<ZoltLinkNoteCard> self(this);
    ZoltLinkCardFrame::Options options;
    options.glyph = QStringLiteral("note");
    options.title = note.title.value_or(QString());
    options.onTap = _onTap;
    options.onOpen = [self] {
        if (self)
            self->_controller->openOriginalNote(self);
    };
    options.onDelete = _onDelete;
    _frame = new ZoltLinkCardFrame(options, this);
    layout()->addWidget(_frame);
    // A note of neither type gets the bare frame with title and actions: no preview and no tag
    // row.
    const bool rich = _controller->isRichText(), mind = _controller->isMindMap();
    if (rich)
        _frame->body()->addWidget(linkCardPreview(note.previewContent.value_or(QString()), _frame));
    else if (mind)
        _frame->body()->addWidget(new MindMapCard(note.previewContent.value_or(QStringLiteral("{}")),
                                                  note.title.value_or(QString()), linkCardTime(note.updateTime),
                                                  _frame));
    if (rich || mind) {
        _frame->body()->addWidget(new LinkTagRow(
            _controller->tagPopupController(),
            [self] {
            if (self)
                self->_controller->updateTags();
            },
            linkCardTime(note.createTime), _frame));
    }
}

} // namespace tavrio
