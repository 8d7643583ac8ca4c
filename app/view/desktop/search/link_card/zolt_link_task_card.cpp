/*
 * Shows a linked task as a card with its name, description and creation time. It works on the
 * pattern of a throwaway frame: the constructor and each changed signal call rebuild, which
 * discards the old frame and fills a new one from the controller's task.
 */
#include "app/view/desktop/search/link_card/zolt_link_task_card.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/utils/zolt_date_utils.h"
#include "app/view/desktop/search/link_card/link_card_preview.h"
#include "app/view/desktop/search/link_card/zolt_link_card_frame.h"
#include "app/view/desktop/search/link_card/zolt_link_task_card_controller.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace tavrio {

ZoltLinkTaskCard::ZoltLinkTaskCard(ZoltLinkTaskCardController *controller, std::function<void()> onTap,
                                   std::function<void()> onDelete, QWidget *parent)
    : QWidget(parent), _controller(controller), _onTap(std::move(onTap)), _onDelete(std::move(onDelete))
{
    // The card becomes the controller's parent, so both go together.
    _controller->setParent(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(_controller, &ui_kit::MvcController::changed, this, &ZoltLinkTaskCard::rebuild);
    rebuild();
}

void ZoltLinkTaskCard::rebuild()
{
    // A picker or menu of the old frame may still be on its way out.
    if (_frame) {
        // The old frame vanishes at once but is deleted from the event loop, so code still running
        // in one of its widgets can finish.
        layout()->removeWidget(_frame);
        _frame->hide();
        _frame->deleteLater();
    }
    const auto &task = _controller->task;
    // onOpen may outlive the card inside the frame's options, hence the guarded pointer.
    QPointer<ZoltLinkTaskCard> self(this);
    ZoltLinkCardFrame::Options options;
    options.glyph = QStringLiteral("task_alt");
    options.title = task.name.value_or(QString());
    options.onTap = _onTap;
    options.onOpen = [self] {
        if (self)
            self->_controller->openOriginalTask(self);
    };
    options.onDelete = _onDelete;
    _frame = new ZoltLinkCardFrame(options, this);
    layout()->addWidget(_frame);
    // No description and an empty one are treated alike: the preview is left out and takes no room
    // in the body.
    const QString description = _controller->description().value_or(QString());
    if (!description.isEmpty())
        _frame->body()->addWidget(linkCardPreview(description, _frame));
    // A task without a creation time gets no time line; together with an empty description that
    // leaves the body empty.
    if (task.createTime) {
        const auto &t = DesktopLayoutTokens::current();
        auto *time = new QLabel(ZoltDateUtils::formatDateTime(QDateTime::fromMSecsSinceEpoch(task.createTime->ms())),
                                _frame);
        time->setFont(t.font(11));
        time->setAlignment(Qt::AlignRight);
        // palette() hands out a copy, so the changed colour counts only once it is set back.
        QPalette pal = time->palette();
        pal.setColor(QPalette::WindowText, t.faintColor());
        time->setPalette(pal);
        _frame->body()->addWidget(time);
    }
}

} // namespace tavrio
