/*
 * Shows a linked document as a card: a frame with title and open action, and in its body a preview
 * or mind map. The widget holds no content of its own; rebuild reads it from the controller, and
 * each changed signal throws the old frame away and builds a new one. Opening the document and
 * storing tag picks go back to the controller through lambdas that first check that the card still
 * lives.
 */
#include "app/view/desktop/search/link_card/zolt_link_doc_card.h"

#include "app/service/content/content_support.h"
#include "app/view/desktop/note/mind_map_card.h"
#include "app/view/desktop/search/link_card/link_card_preview.h"
#include "app/view/desktop/search/link_card/link_tag_row.h"
#include "app/view/desktop/search/link_card/zolt_link_card_frame.h"
#include "app/view/desktop/search/link_card/zolt_link_doc_card_controller.h"

#include "base/date_time.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace tavrio {

ZoltLinkDocCard::ZoltLinkDocCard(ZoltLinkDocCardController *controller, std::function<void()> onTap,
                                 std::function<void()> onDelete, QWidget *parent)
    : QWidget(parent), _controller(controller), _onTap(std::move(onTap)), _onDelete(std::move(onDelete))
{
    // Qt parenting ties the controller's life to the card's, so the raw _controller pointer holds
    // for as long as the card does.
    _controller->setParent(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(_controller, &ui_kit::MvcController::changed, this, &ZoltLinkDocCard::rebuild);
    rebuild();
}

void ZoltLinkDocCard::rebuild()
{
    // A picker or menu of the old frame may still be on its way out.
    if (_frame) {
        // The old frame leaves the layout and is hidden at once, so that it never shows beside the
        // new one. Its destruction waits for the event loop, because a rebuild may start from a
        // callback of a widget inside that very frame.
        layout()->removeWidget(_frame);
        _frame->hide();
        _frame->deleteLater();
    }
    const auto &content = _controller->docContent;
    // The frame's callbacks keep this guarded pointer instead of this, so a call arriving after
    // the card is destroyed does nothing.
    QPointer<ZoltLinkDocCard> self(this);
    ZoltLinkCardFrame::Options options;
    options.glyph = QStringLiteral("description");
    options.title = content.title.value_or(QString());
    options.onTap = _onTap;
    options.onOpen = [self] {
        if (self)
            content::startDetached(self->_controller->openOriginalDoc(self), QStringLiteral("打开文档失败"));
    };
    options.onDelete = _onDelete;
    _frame = new ZoltLinkCardFrame(options, this);
    layout()->addWidget(_frame);
    // A type that is neither rich text nor mind map still gets a preview here, from empty text if
    // need be, but no tag row.
    const bool rich = _controller->isRichText(), mind = _controller->isMindMap();
    if (mind)
        _frame->body()->addWidget(new MindMapCard(content.previewContent.value_or(QStringLiteral("{}")),
                                                  content.title.value_or(QString()), linkCardTime(content.updateTime),
                                                  _frame));
    else
        _frame->body()->addWidget(linkCardPreview(content.previewContent.value_or(QString()), _frame));
    if (rich || mind) {
        _frame->body()->addWidget(new LinkTagRow(
            _controller->tagPopupController(),
            [self] {
            if (self)
                self->_controller->updateTags();
            },
            linkCardTime(content.createTime), _frame));
    }
}

} // namespace tavrio
