/*
 * Shows one record of the work log as a row: time, kind, item, note if there is one, spent time
 * and a menu button. The row works on its own copy of the record and does not change what it
 * shows; a new duration or a deletion goes to the controller, whose updateView makes the view
 * build new rows. Callbacks that may run after the row is gone hold a QPointer to the controller
 * and a copy of the record, not the row itself.
 */
#include "app/view/desktop/task/detail/progress/task_progress_row.h"

#include "app/service/content/content_support.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/utils/zolt_date_utils.h"
#include "app/view/desktop/doc/doc_tree_styles.h"
#include "app/view/desktop/task/detail/progress/task_duration_dialog.h"
#include "app/view/desktop/task/detail/progress/task_node_progress_controller.h"
#include "app/view/desktop/task/detail/progress/task_progress_texts.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/dialog/styled_push_button.h"
#include "ui_kit/popup/drop_menu_widget.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

namespace tavrio {

namespace progressText = task_progress_text;

namespace {

// A text button that looks like a link: the same primary colour in every state, no background, and
// a soft tint only while the user interacts with it. The colours are copied into the lambdas, so
// the style does not refer to the tokens after the call.
ButtonStyle linkStyle(const DesktopLayoutTokens &tokens)
{
    ButtonStyle style;
    style.kind = ButtonStyle::Kind::text;
    style.padding = QMargins(6, 2, 6, 2);
    style.radius = DesktopLayoutTokens::Radius::sm;
    const QColor primary = tokens.primaryColor();
    const QColor hover = tokens.primarySoft(0.12);
    style.foreground = [primary](const ControlState &) -> std::optional<QColor> { return primary; };
    style.background = [](const ControlState &) -> std::optional<QColor> { return QColor(Qt::transparent); };
    style.overlay = [hover](const ControlState &s) -> std::optional<QColor> {
        return s.interacting() ? std::optional<QColor>(hover) : std::nullopt;
    };
    return style;
}

// A filled pill whose colours are the same in every state; interaction only lays a faint shadow
// colour over it.
ButtonStyle pillStyle()
{
    ButtonStyle style;
    style.kind = ButtonStyle::Kind::filled;
    style.padding = QMargins(10, 2, 10, 2);
    // A stadium: the corners are half the pill's fixed height.
    style.radius = TaskProgressRow::kPillHeight / 2;
    style.background = [](const ControlState &) -> std::optional<QColor> {
        return QColor::fromRgba(progressText::kPill);
    };
    style.foreground = [](const ControlState &) -> std::optional<QColor> {
        return QColor::fromRgba(progressText::kPillText);
    };
    style.overlay = [](const ControlState &s) -> std::optional<QColor> {
        return s.interacting() ? std::optional<QColor>(DesktopLayoutTokens::shadowColor(0.06)) : std::nullopt;
    };
    return style;
}

// QLabel draws its text in the WindowText role, so only that colour is replaced in the palette.
// The font is a default of size 13 that the caller can change afterwards.
QLabel *colouredLabel(const QString &value, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(value, parent);
    label->setFont(DesktopLayoutTokens::current().font(13));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    return label;
}

} // namespace

TaskProgressRow::TaskProgressRow(TaskNodeProgressController *controller, const cloud_client::ZoltTaskNodeRecord &record,
                                 QWidget *parent)
    : QWidget(parent), _controller(controller), _record(record)
{
    const auto &tokens = DesktopLayoutTokens::current();
    setMinimumHeight(DesktopLayoutTokens::Control::field);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 4, 8, 4);
    row->setSpacing(8);
    // A record without an event time leaves this empty, and the date formatter gets the empty
    // optional instead of a made-up date.
    std::optional<QDateTime> at;
    if (record.eventTime)
        at = QDateTime::fromMSecsSinceEpoch(record.eventTime->ms());
    _time = colouredLabel(ZoltDateUtils::formateSimpleDateTime(at), QColor::fromRgba(progressText::kGrey), this);
    row->addWidget(_time);

    const QString kind = record.eventType.value_or(QString());
    // The name comes from the item that the controller joined to the record; it is empty when the
    // item was not found or has no name.
    const QString itemName = record.taskNode ? record.taskNode->name.value_or(QString()) : QString();
    // Adds the coloured kind label and the item button shared by the three kinds. With an empty
    // name the button has no text, so the kind's title serves as its accessible name.
    const auto addGroup = [&](const QString &title, QRgb colour) {
        _kind = colouredLabel(title, QColor::fromRgba(colour), this);
        row->addWidget(_kind);
        _item = new StyledPushButton(itemName, linkStyle(tokens), this);
        _item->setAccessibleName(itemName.isEmpty() ? title : itemName);
        row->addWidget(_item);
    };
    if (kind == TaskNodeProgressController::kCompletedEvent) {
        addGroup(progressText::kCompleted, progressText::kGreen);
        // Only a completed entry gets a click handler; in the other two kinds the item button does
        // nothing. The handler passes a copy of the record, from which the controller takes the
        // item's id.
        QPointer<TaskNodeProgressController> c(controller);
        const auto copy = record;
        connect(_item, &QPushButton::clicked, this, [c, copy] {
            if (c)
                c->openTaskNode(copy);
        });
    } else if (kind == TaskNodeProgressController::kCancelEvent) {
        addGroup(progressText::kCancel, progressText::kRed);
    } else if (kind == TaskNodeProgressController::kProgressEvent) {
        addGroup(progressText::kProgress, progressText::kOrange);
        // The note is the only part that wraps, and its stretch of 1 gives it the free width of
        // the row.
        _note = colouredLabel(record.eventData.value_or(QString()), tokens.neutralTextColor(), this);
        _note->setFont(tokens.font(14));
        _note->setWordWrap(true);
        row->addWidget(_note, 1);
    }
    // Without a note this spacer takes the free width, so the pill and the menu button stay at the
    // right edge in either case.
    row->addStretch(_note ? 0 : 1);

    _spent = new StyledPushButton(progressText::kSpent + ZoltDateUtils::formatDuration(record.actualTime), pillStyle(),
                                  this);
    // Must stay the height that pillStyle halves for its radius, or the ends are no longer half
    // circles.
    _spent->setFixedHeight(kPillHeight);
    _spent->setFocusPolicy(Qt::TabFocus);
    connect(_spent, &QPushButton::clicked, this, &TaskProgressRow::openDurationDialog);
    row->addWidget(_spent);
    _more = new DesktopIconButton(QStringLiteral("more_vert"), 18, tokens.iconButtonStyle(), progressText::kMore, this);
    // A click leaves the keyboard in the field being typed in; Tab still reaches it.
    _more->setFocusPolicy(Qt::TabFocus);
    connect(_more, &QAbstractButton::clicked, this, &TaskProgressRow::showMenu);
    row->addWidget(_more);
}

// Opens the dialog with the stored duration and returns; the update is started later from the
// callback. That runs only if a wheel was turned, so confirming an untouched dialog sends nothing.
void TaskProgressRow::openDurationDialog()
{
    QPointer<TaskNodeProgressController> c(_controller);
    auto record = _record;
    // The lambda is mutable because it writes the new duration into its own copy of the record.
    // The whole record is passed on, so the other fields keep the values they had when the dialog
    // was opened.
    TaskDurationDialog::open(this, _record.actualTime, [c, record](qint64 milliseconds) mutable {
        if (!c)
            return;
        record.actualTime = milliseconds;
        content::startDetached(c->updateTaskNodeRecord(record), QStringLiteral("[TaskProgressRow] duration"));
    });
}

// Opens a menu with a single entry that deletes the record. The deletion starts at once, without a
// question, and the controller then reloads the list, which replaces this row.
void TaskProgressRow::showMenu()
{
    // _menu decides whether this click opens a menu; it learns of the open one through track()
    // below, so the two calls belong together.
    if (!_menu.clickOpens())
        return;
    QPointer<TaskNodeProgressController> c(_controller);
    const auto record = _record;
    std::vector<ui_kit::DropMenu> entries;
    entries.push_back(doc_tree_style::menuEntry(
        progressText::kDelete, QStringLiteral("delete"),
        [c, record] {
        if (c)
            content::startDetached(c->deleteTaskNodeRecord(record), QStringLiteral("[TaskProgressRow] delete"));
        },
        true));
    ui_kit::DropMenuOptions options;
    options.width = 140;
    options.itemHeight = 48;
    options.alignment = ui_kit::Alignment::bottomLeft();
    // Moves the menu left so that its right edge meets the button's: a button 40 wide gives -100,
    // and a menu of 140 then ends at 40. The 140 must match options.width; the 4 leaves a gap
    // below the button.
    options.offset = QPointF(_more->width() - 140, 4);
    _menu.track(ui_kit::showDropMenu(_more, std::move(entries), options));
}

} // namespace tavrio
