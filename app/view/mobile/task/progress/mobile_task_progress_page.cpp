/*
 * Lays out the progress page and turns taps into controller calls. build() makes the fixed widgets
 * once and binds the note field to the controller's input text in both directions, while rebuild()
 * remakes the timeline entries from the controller's records. A tap on an entry opens the action
 * sheet, and its answer leads to a delete or, through the time picker, to an update. Signal
 * handlers start these coroutines detached, each with a message for its failure. After a sheet
 * closes the page may be gone, so a QPointer is tested before the controller is used.
 */
#include "app/view/mobile/task/progress/mobile_task_progress_page.h"

#include "app/route/app_router.h"
#include "app/route/page_registry.h"
#include "app/service/content/content_support.h"
#include "app/view/mobile/task/progress/progress_input_bar.h"
#include "app/view/mobile/task/progress/progress_input_field.h"
#include "app/view/mobile/task/progress/progress_palette.h"
#include "app/view/mobile/task/progress/progress_record_action_sheet.h"
#include "app/view/mobile/task/progress/progress_texts.h"
#include "app/view/mobile/task/progress/progress_time_picker_sheet.h"
#include "app/view/mobile/task/progress/progress_timeline_entry.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/view/mobile/widgets/mobile_top_bar.h"
#include "app/widgets/container/background_container.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tavrio {

namespace texts = progress_texts;

namespace {

// The timeline card: the page's surface with a border.
class TimelineCard final : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        const ProgressPalette palette = ProgressPalette::of();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The half-pixel inset keeps the one-pixel stroke inside the widget: at a width of 100 the
        // path runs from 0.5 to 99.5 and the stroke covers 0 to 100.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
        p.fillPath(shape, palette.surface);
        p.setPen(QPen(palette.border, 1));
        p.drawPath(shape);
    }
};

// Dragging the list hides the keyboard: the note field gives up its focus.
class DragUnfocus final : public QObject
{
public:
    // The scroll area becomes the parent, so it owns and frees the filter. Drag events arrive at
    // the viewport rather than the area itself, hence the filter sits there.
    DragUnfocus(QScrollArea *area, QWidget *field) : QObject(area), _field(field)
    {
        area->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The QPointer turns null if the field is destroyed before the scroll area, so the test
        // also covers teardown.
        if (event->type() == QEvent::MouseMove && _field && _field->hasFocus())
            _field->clearFocus();
        // Returning false lets the event continue to the viewport; this filter only observes the
        // drag.
        return false;
    }

private:
    QPointer<QWidget> _field;
};

} // namespace

MobileTaskProgressPage::MobileTaskProgressPage(MobileTaskProgressController *controller, QWidget *parent)
    : ui_kit::MvcView<MobileTaskProgressController>(controller, {}, parent)
{
    setObjectName(QStringLiteral("mobileTaskProgressPage"));
    initialize();
}

void MobileTaskProgressPage::registerPage()
{
    PageRegistry::registerPage(QStringLiteral("MobileTaskProgressPage"),
                               [](const RouteState &state, const RouteInputs &in, const RouteEntry &) -> QWidget * {
                                   const QString taskId = in.inputs.value(QStringLiteral("taskId")).toString();
                                   std::optional<QString> nodeId;
                                   // The node id stays unset when the route has no such query,
                                   // which is kept distinct from a query that is present but
                                   // empty. It is read from the route's query, the task id from
                                   // the route's inputs.
                                   if (state.hasQuery(QStringLiteral("nodeId")))
                                       nodeId = state.query(QStringLiteral("nodeId"));
                                   return new MobileTaskProgressPage(new MobileTaskProgressController(taskId, nodeId));
                               });
}

void MobileTaskProgressPage::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *inner = new QWidget;
    // The background container wraps the inner widget, so the bar, list and input are all laid out
    // in that widget's column and not directly in the page.
    outer->addWidget(new BackgroundContainer(inner));
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _bar = new MobileTopBar({texts::kTitle, {}, 17, [] { Routes::webRouter().pop(); }, {}});
    column->addWidget(_bar);

    _scroll = new QScrollArea;
    _scroll->setFrameShape(QFrame::NoFrame);
    // The body follows the viewport's width, so with the horizontal bar switched off the entries
    // have to fit the page.
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->viewport()->setAutoFillBackground(false);
    auto *body = new QWidget;
    body->setAutoFillBackground(false);
    auto *list = new QVBoxLayout(body);
    list->setContentsMargins(12, 12, 12, 12);
    auto *card = new TimelineCard;
    auto *cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(14, 14, 14, 14);
    cardColumn->setSpacing(12);
    auto *head = new QHBoxLayout;
    head->addWidget(new MobileText(texts::kTimeline, MobileKitStyle::font(16, QFont::Bold), &MobileKitStyle::onSurface),
                    1);
    head->addWidget(new MobileText(texts::kRecent, MobileKitStyle::font(12), &MobileKitStyle::onSurfaceVariant));
    cardColumn->addLayout(head);
    _empty = new MobileText(texts::kEmpty, MobileKitStyle::font(13), &MobileKitStyle::onSurfaceVariant);
    cardColumn->addWidget(_empty);
    _entryColumn = new QVBoxLayout;
    _entryColumn->setSpacing(8);
    cardColumn->addLayout(_entryColumn);
    list->addWidget(card);
    // The stretch takes the spare height below the card, so a short timeline stays at the top
    // instead of being spread out.
    list->addStretch(1);
    _scroll->setWidget(body);
    column->addWidget(_scroll, 1);

    _input = new ProgressInputBar;
    column->addWidget(_input);
    ProgressInputField *field = _input->field();
    connect(field, &QPlainTextEdit::textChanged, this,
            [this, field] { controller()->setInputText(field->toPlainText()); });
    // The comparison matters while typing: setPlainText resets the cursor and the undo history, so
    // it must run only when the text was changed from elsewhere, such as the clearing after a sent
    // note.
    connect(controller(), &MobileTaskProgressController::inputTextChanged, this, [field](const QString &text) {
        if (field->toPlainText() != text)
            field->setPlainText(text);
    });
    // Both the send button and Enter in the field arrive through this one signal.
    connect(_input, &ProgressInputBar::sendRequested, this,
            [this] { content::startDetached(send(), QStringLiteral("记录进展失败")); });
    // Not stored anywhere, as the scroll area owns it.
    new DragUnfocus(_scroll, field);
    // Fills the timeline from whatever records the controller holds at this point; with none, the
    // empty text shows.
    rebuild();
}

// Remakes every entry instead of updating them, because each click handler captures its record's
// position and that position changes when records are added, removed or reordered.
void MobileTaskProgressPage::rebuild()
{
    const auto &records = controller()->records;
    _empty->setVisible(records.isEmpty());
    for (ProgressTimelineEntry *entry : _entries) {
        // deleteLater waits for the event loop, so an entry that is still handling an event is not
        // destroyed under it. Hiding it first takes it out of the layout at once; otherwise old
        // and new entries would show together until then.
        entry->hide();
        entry->deleteLater();
    }
    _entries.clear();
    for (int i = 0; i < records.size(); ++i) {
        auto *entry = new ProgressTimelineEntry(ProgressRecordLine::of(records[i]));
        connect(entry, &QAbstractButton::clicked, this,
                [this, i] { content::startDetached(openRecordActions(i), QStringLiteral("打开记录操作失败")); });
        _entryColumn->addWidget(entry);
        _entries << entry;
    }
}

QCoro::Task<void> MobileTaskProgressPage::send()
{
    co_await controller()->addProgressText();
}

// Shows the action sheet for one record and carries out the chosen action. An index outside the
// list ends quietly, without opening the sheet.
QCoro::Task<void> MobileTaskProgressPage::openRecordActions(int index)
{
    QPointer<MobileTaskProgressPage> self(this);
    if (index < 0 || index >= controller()->records.size())
        co_return;
    // Copied before the wait, since a reload may replace the list while the sheet is open and the
    // same index could then mean another record.
    const auto record = controller()->records[index];
    const auto choice = co_await ProgressRecordActionSheet::show(this);
    // Ends here if the page is gone or the sheet was closed without a choice.
    if (!self || !choice)
        co_return;
    if (*choice == texts::kDeleteKey)
        co_await controller()->deleteRecord(record);
    else if (*choice == texts::kEditKey)
        co_await editDuration(record);
}

// The record is taken by value, so it lives in the coroutine's frame for as long as the picker is
// open.
QCoro::Task<void> MobileTaskProgressPage::editDuration(cloud_client::ZoltTaskNodeRecord record)
{
    QPointer<MobileTaskProgressPage> self(this);
    const auto duration = co_await ProgressTimePickerSheet::show(this, record.actualTime);
    if (!self || !duration)
        co_return;
    // Only the time spent is changed; the other fields go back to the service as they were in the
    // copy.
    record.actualTime = *duration;
    co_await controller()->updateRecord(std::move(record));
}

} // namespace tavrio
