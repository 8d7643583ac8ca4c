/*
 * Shows one link as a card that changes with the load state of its controller. rebuild() picks the
 * spinner, the card for the loaded kind or the error card, and show() swaps it in for the previous
 * one. The cards for the three kinds get the same two callbacks: a tap comes back to
 * onItemSelect(), which opens the target, and deletion goes to the handler given to the
 * constructor.
 */
#include "app/view/desktop/search/link_card/zolt_link_card.h"

#include "app/service/content/content_support.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/search/link_card/link_note_popup.h"
#include "app/view/desktop/search/link_card/zolt_link_card_controller.h"
#include "app/view/desktop/search/link_card/zolt_link_card_frame.h"
#include "app/view/desktop/search/link_card/zolt_link_doc_card.h"
#include "app/view/desktop/search/link_card/zolt_link_doc_card_controller.h"
#include "app/view/desktop/search/link_card/zolt_link_note_card.h"
#include "app/view/desktop/search/link_card/zolt_link_note_card_controller.h"
#include "app/view/desktop/search/link_card/zolt_link_task_card.h"
#include "app/view/desktop/search/link_card/zolt_link_task_card_controller.h"
#include "app/view/desktop/task/tree/task_node_list_popup.h"
#include "app/widgets/app/progress_ring.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_panel.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tavrio {

ZoltLinkCard::ZoltLinkCard(ZoltLinkCardController *controller, std::function<void()> onDelete, QWidget *parent)
    : ui_kit::MvcView<ZoltLinkCardController>(controller, {}, parent), _onDelete(std::move(onDelete))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, kGap);
    connect(controller, &ZoltLinkCardController::toastRequested, this,
            [this](const QString &text) { Toast::show(this, text); });
    // The toast connection stands before this, so that a toast raised once the controller starts
    // is not missed.
    initialize();
    rebuild();
}

// The error card is itself a frame; the card of a kind is searched for one inside. The spinner
// surface has none, so loading gives null.
ZoltLinkCardFrame *ZoltLinkCard::frame() const
{
    if (!_child)
        return nullptr;
    if (auto *f = qobject_cast<ZoltLinkCardFrame *>(_child.data()))
        return f;
    return _child->findChild<ZoltLinkCardFrame *>();
}

bool ZoltLinkCard::isLoadingCard() const
{
    return _child && _child->findChild<ProgressRing *>() != nullptr;
}

// Hides QWidget::show() within this class. The old child is hidden at once so it does not linger
// beside the new one, but its deletion waits for the event loop, as one of its handlers may still
// be running.
void ZoltLinkCard::show(QWidget *child, bool error)
{
    if (_child) {
        layout()->removeWidget(_child);
        _child->hide();
        _child->deleteLater();
    }
    _child = child;
    _error = error;
    if (child)
        layout()->addWidget(child);
}

QWidget *ZoltLinkCard::errorCard()
{
    auto *c = controller();
    const QString type = c->type();
    if (type == QLatin1String("doc"))
        qWarning().noquote() << "文档卡片显示失败: _docContent 为 null, targetId="
                                    + c->link.targetUuid.value_or(QString());
    ZoltLinkCardFrame::Options options;
    options.glyph = QStringLiteral("error_outline");
    // A type outside the three known ones, an empty one included, gets the general message.
    options.title = type == QLatin1String("note")   ? kNoteFailed
                    : type == QLatin1String("doc")  ? kDocFailed
                    : type == QLatin1String("task") ? kTaskFailed
                                                    : kLinkFailed;
    options.error = true;
    options.onDelete = _onDelete;
    auto *frame = new ZoltLinkCardFrame(options, this);
    // The link's own title tells the user which link this is.
    if (const QString title = c->link.title.value_or(QString()); !title.isEmpty())
        frame->setAccessibleName(options.title + QStringLiteral("：") + title);
    return frame;
}

void ZoltLinkCard::rebuild()
{
    auto *c = controller();
    const auto onTap = [this] { onItemSelect(); };
    // A link without a target is missing from the start and goes straight to the error card.
    // Returning when a spinner is already up keeps it turning instead of replacing it.
    if (!c->loaded() && !c->missing()) {
        if (isLoadingCard())
            return;
        auto *spinner = new ProgressRing;
        spinner->setFixedSize(18, 18);
        auto *box = new QWidget;
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(spinner, 0, Qt::AlignCenter);
        DesktopSurface::Options options;
        options.child = box;
        options.padding = QMargins(12, 12, 12, 12);
        show(new DesktopSurface(options, DesktopLayoutTokens::current(), this), false);
        return;
    }
    if (c->note()) {
        show(new ZoltLinkNoteCard(new ZoltLinkNoteCardController(*c->note()), onTap, _onDelete, this), false);
    } else if (c->docContent()) {
        show(new ZoltLinkDocCard(new ZoltLinkDocCardController(*c->docContent()), onTap, _onDelete, this), false);
    } else if (c->task()) {
        show(new ZoltLinkTaskCard(new ZoltLinkTaskCardController(*c->task()), onTap, _onDelete, this), false);
    } else {
        show(errorCard(), true);
    }
}

void ZoltLinkCard::onItemSelect()
{
    auto *c = controller();
    if (!c->link.targetUuid)
        return;
    const QString target = *c->link.targetUuid;
    const QString type = c->type();
    if (type == QLatin1String("note")) {
        showLinkNotePopup(this, target);
    } else if (type == QLatin1String("doc")) {
        // The document is opened through the controller of the card on show, so nothing happens if
        // the child is another kind of card.
        if (auto *doc = _child ? qobject_cast<ZoltLinkDocCard *>(_child.data()) : nullptr)
            content::startDetached(doc->controller().openOriginalDoc(this), QStringLiteral("打开文档失败"));
    } else if (type == QLatin1String("task")) {
        // The lambda takes parameters instead of captures: a coroutine copies its parameters into
        // its frame, while captures would die with the temporary lambda. self is tested again
        // after the await because the card may be gone by then; a failed lookup raises its own
        // toast.
        [](QPointer<ZoltLinkCard> self, QString target) -> QCoro::Task<void> {
            if (!self)
                co_return;
            const auto task = co_await self->controller()->lookupTask();
            if (self && task)
                showTaskNodeListPopup(self, target);
        }(this, target);
    }
}

} // namespace tavrio
