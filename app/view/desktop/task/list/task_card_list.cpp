/*
 * Shows the current task page as a scrolling column: the caller's head rows on top, the cards
 * below them. The constructor lays out the fixed parts once and then ties itself to the page
 * controller's changed signal. Each such signal runs rebuildCards, which empties the inner card
 * column and refills it with a loading ring, an empty text or one card per row, so the head rows
 * are left alone. The vertical position is written to the task controller, which lets it outlast
 * this widget.
 */
#include "app/view/desktop/task/list/task_card_list.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/task/list/task_card.h"
#include "app/view/desktop/task/list/task_card_controller.h"
#include "app/view/desktop/task/list/task_controller.h"
#include "app/view/desktop/task/list/task_transparent_scroll.h"
#include "app/widgets/app/progress_ring.h"

#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tavrio {

TaskCardList::TaskCardList(TaskController *controller, QList<QWidget *> head, QWidget *parent)
    : QScrollArea(parent), _controller(controller)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    _content = new QWidget;
    _content->setAutoFillBackground(false);
    _column = new QVBoxLayout(_content);
    _column->setContentsMargins(20, 0, 20, 16);
    _column->setSpacing(0);
    for (QWidget *w : head)
        _column->addWidget(w);
    _column->addSpacing(8);
    _cards = new QWidget(_content);
    _cardColumn = new QVBoxLayout(_cards);
    _cardColumn->setContentsMargins(0, 0, 0, 0);
    _cardColumn->setSpacing(8);
    _column->addWidget(_cards);
    _column->addStretch(1);
    setWidget(_content);
    makeScrollTransparent(this);
    verticalScrollBar()->setValue(controller->listScrollPosition);
    // The handler holds a guarded pointer because the scroll bar can still report a value after
    // the controller has been deleted.
    QPointer<TaskController> c(controller);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [c](int value) {
        if (c)
            c->listScrollPosition = value;
    });
    connect(controller->pageController(), &ui_kit::MvcController::changed, this, &TaskCardList::rebuildCards);
    rebuildCards();
}

void TaskCardList::setInsets(int left, int right)
{
    _column->setContentsMargins(left, 0, right, 16);
}

QList<TaskCard *> TaskCardList::cards() const
{
    QList<TaskCard *> shown;
    // Cards of an earlier redraw wait hidden for their deletion.
    for (auto *card : _cards->findChildren<TaskCard *>(QString(), Qt::FindDirectChildrenOnly))
        if (!card->isHidden())
            shown << card;
    return shown;
}

void TaskCardList::rebuildCards()
{
    // takeAt hands over the layout item but leaves its widget a child of _cards. Hiding the widget
    // at once takes it out of sight and out of cards(), while deleteLater lets a handler of an old
    // card that is still running finish first.
    while (QLayoutItem *item = _cardColumn->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    TaskPageController *page = _controller->pageController();
    // Centres the ring or the text in a strip 200 high, so both states take the same room.
    auto box = [this](QWidget *inner) {
        auto *holder = new QWidget(_cards);
        holder->setFixedHeight(200);
        auto *layout = new QVBoxLayout(holder);
        inner->setParent(holder);
        layout->addWidget(inner, 0, Qt::AlignCenter);
        _cardColumn->addWidget(holder);
    };
    if (page->isLoading()) {
        auto *ring = new ProgressRing;
        ring->setFixedSize(28, 28);
        box(ring);
        return;
    }
    if (page->rows.empty()) {
        const auto &t = DesktopLayoutTokens::current();
        auto *label = new QLabel(kEmpty);
        label->setFont(t.font(13));
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, t.neutralMutedColor());
        label->setPalette(pal);
        box(label);
        return;
    }
    // The callback outlives this call and carries only the index of its row, so the page
    // controller is guarded. An index is good for one build, since the next redraw numbers the
    // cards again.
    QPointer<TaskPageController> p(page);
    for (size_t i = 0; i < page->rows.size(); ++i) {
        const int index = int(i);
        auto *card = new TaskCard(
            new TaskCardController(page->rows[i], _controller), index == page->selectedRow,
            [p, index] {
            if (p)
                p->updateSelectedRow(index);
            },
            _cards);
        _cardColumn->addWidget(card);
    }
}

} // namespace tavrio
