/*
 * Builds a bottom sheet that asks for a new item's title and description and hands the answer back
 * through a coroutine. show() constructs the sheet, createHost() measures it, wraps it in a dimmed
 * host and wires its signals, and the await ends when the host closes. submit() keeps the sheet
 * open on a blank title; otherwise its signal carries both texts to the host as a map, which
 * show() unpacks into the draft. Creating the item itself is left to the caller.
 */
#include "app/view/mobile/task/detail/task_item_create_sheet.h"

#include "app/view/mobile/task/detail/task_detail_tokens.h"
#include "app/view/mobile/task/detail/task_item_field_frame.h"
#include "app/view/mobile/task/detail/task_item_sheet_texts.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/dialog/mobile_dimmed_sheet_host.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrio {

namespace text = task_item_sheet_text;

namespace {

// The card keeps this far from the window's sides and bottom.
constexpr int kSide = 10;
constexpr int kBottom = 8;
// Dark blue-grey at 34 %.
const QColor kBarrier = QColor::fromRgbF(0.06f, 0.09f, 0.16f, 0.34f);

// The parent's box: a list icon on `primarySoft`, then the name over a hint.
class ParentSummary final : public QWidget
{
public:
    explicit ParentSummary(const QString &name, QWidget *parent = nullptr) : QWidget(parent)
    {
        setObjectName(QStringLiteral("taskItemParentSummary"));
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(10);
        // Holds the place of the 34-wide icon tile, which paintEvent() draws directly and the
        // layout knows nothing about.
        row->addSpacing(34);
        auto *column = new QVBoxLayout;
        column->setSpacing(2);
        const TaskDetailPalette &t = TaskDetailTokens::current();
        column->addWidget(new MobileText(name, MobileKitStyle::font(14, QFont::DemiBold), t.text, 1));
        column->addWidget(new MobileText(text::kAddBelow, MobileKitStyle::font(12), t.muted, 1));
        row->addLayout(column, 1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TaskDetailPalette &t = TaskDetailTokens::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath card;
        card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        p.fillPath(card, t.surfaceSoft);
        const QRectF box(12, (height() - 34) / 2.0, 34, 34);
        QPainterPath tile;
        tile.addRoundedRect(box, 10, 10);
        p.fillPath(tile, t.primarySoft);
        MobileKitStyle::drawIcon(p, box, QStringLiteral("format_list_bulleted"), 18, t.primary);
    }
};

MobileText *label(const QString &value, int weight = QFont::DemiBold)
{
    const TaskDetailPalette &t = TaskDetailTokens::current();
    return new MobileText(value, MobileKitStyle::font(12, weight), t.muted, 1);
}

} // namespace

TaskItemCreateSheet::TaskItemCreateSheet(TaskTreeNodePtr parent, QWidget *widgetParent)
    : QWidget(widgetParent), _parent(std::move(parent))
{
    // Binding comes before the children are built, because the summary, labels and field frames
    // read their colours from current() as they are made.
    const TaskDetailPalette &t = TaskDetailTokens::bind();
    setObjectName(QStringLiteral("taskItemCreateSheet"));
    setAttribute(Qt::WA_TranslucentBackground);
    // A null parent means a root item; a given one must carry a task node. The member is tested
    // because the constructor argument has already been moved from.
    const bool child = _parent != nullptr;
    const QString parentName = child ? _parent->taskNode->name.value_or(QString()) : QString();

    auto *outer = new QVBoxLayout(this);
    // Each side is the card's inset plus 18 of padding, so 28 left and right and 26 below. The 22
    // on top clears the handle, painted from 8.5 to 12.5.
    outer->setContentsMargins(kSide + 18, 22, kSide + 18, kBottom + 18);
    outer->setSpacing(12);

    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    auto *headText = new QVBoxLayout;
    headText->setSpacing(2);
    _title = new MobileText(child ? text::kChildTitle : text::kRootTitle, MobileKitStyle::font(16, QFont::DemiBold),
                            t.text, 1);
    // Its host reads as this to assistive tools: the title is painted text.
    setAccessibleName(_title->text());
    _context = new MobileText(child ? text::kParentPrefix + parentName : text::kRootContext, MobileKitStyle::font(12),
                              t.muted, 1);
    headText->addWidget(_title);
    headText->addWidget(_context);
    head->addLayout(headText, 1);
    _close = new MobileIconButton(QStringLiteral("close"), text::kClose);
    _close->setIconColour(t.muted);
    connect(_close, &QAbstractButton::clicked, this, &TaskItemCreateSheet::closeRequested);
    head->addWidget(_close, 0, Qt::AlignTop);
    outer->addLayout(head);

    auto *form = new QWidget;
    form->setObjectName(QStringLiteral("taskItemSheetForm"));
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    if (child) {
        _summary = new ParentSummary(parentName.isEmpty() ? text::kUnnamedParent : parentName);
        column->addWidget(_summary);
        column->addSpacing(4);
    }
    column->addWidget(label(text::kTitleLabel));
    _titleInput = new QLineEdit;
    _titleInput->setObjectName(QStringLiteral("taskItemTitleInput"));
    _titleInput->setFrame(false);
    _titleInput->setAccessibleName(text::kTitleLabel);
    _titleInput->setPlaceholderText(child ? text::kChildHint : text::kRootHint);
    _titleFrame = new TaskItemFieldFrame(_titleInput);
    column->addWidget(_titleFrame);
    _error = new QLabel;
    _error->setObjectName(QStringLiteral("taskItemTitleError"));
    _error->setFont(MobileKitStyle::font(12));
    QPalette errorPalette = _error->palette();
    errorPalette.setColor(QPalette::WindowText, t.danger);
    _error->setPalette(errorPalette);
    // The message's line is kept free, so a refused submit does not grow the sheet.
    _error->setFixedHeight(QFontMetrics(_error->font()).height());
    column->addWidget(_error);
    column->addWidget(label(text::kDescriptionLabel));
    _description = new QPlainTextEdit;
    _description->setObjectName(QStringLiteral("taskItemDescriptionInput"));
    _description->setFrameShape(QFrame::NoFrame);
    _description->setAccessibleName(text::kDescriptionLabel);
    _description->setPlaceholderText(text::kDescriptionHint);
    _description->setTabChangesFocus(true);
    auto *descriptionFrame = new TaskItemFieldFrame(_description);
    // Three to five lines.
    const int line = QFontMetrics(MobileKitStyle::font(13)).lineSpacing();
    // The font is the one the field frame has just given the editor, so the line height fits the
    // text shown. With a line spacing of 18 the field is 62 to 98 high.
    _description->setMinimumHeight(line * 3 + 8);
    _description->setMaximumHeight(line * 5 + 8);
    column->addWidget(descriptionFrame);
    column->addSpacing(6);
    _submit = new MobileFilledButton(text::kSubmit);
    _submit->setFixedHeight(42);
    column->addWidget(_submit);
    // On a short window the sheet stops at its share and the form scrolls.
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("taskItemSheetScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Clear behind the form, so the card shows through.
    for (QWidget *layer : {static_cast<QWidget *>(scroll), scroll->viewport(), form}) {
        QPalette clear = layer->palette();
        // setWidget() below turns the form's background fill back on, so it is the transparent
        // palette that keeps the form clear, not the flag alone.
        clear.setColor(QPalette::Window, Qt::transparent);
        clear.setColor(QPalette::Base, Qt::transparent);
        layer->setPalette(clear);
        layer->setAutoFillBackground(false);
    }
    scroll->setWidget(form);
    _form = form;
    outer->addWidget(scroll, 1);

    // Enter in the title submits just as the button does; in the description it starts a new line.
    connect(_titleInput, &QLineEdit::returnPressed, this, &TaskItemCreateSheet::submit);
    connect(_submit, &QAbstractButton::clicked, this, &TaskItemCreateSheet::submit);
}

QString TaskItemCreateSheet::errorText() const
{
    return _error->text();
}

// A title of spaces alone counts as missing: the message and the error border appear, focus
// returns to the title and no signal is sent. The emitted title is trimmed, while the description
// is passed on as typed.
void TaskItemCreateSheet::submit()
{
    const QString title = _titleInput->text().trimmed();
    if (title.isEmpty()) {
        _error->setText(text::kTitleMissing);
        _titleFrame->setError(true);
        _titleInput->setFocus();
        return;
    }
    _error->clear();
    _titleFrame->setError(false);
    Q_EMIT submitted(title, _description->toPlainText());
}

// Adds up the parts the outer layout stacks. At width 390 the form is measured at 334, and the
// margins and spacing add 22 + 12 + 26 = 60 to the heading and form.
int TaskItemCreateSheet::contentHeight(int width) const
{
    const QMargins m = layout()->contentsMargins();
    int head = 0;
    if (auto *row = layout()->itemAt(0))
        head = row->sizeHint().height();
    // A layout with no height-for-width item answers no usable height here, so the form's size
    // hint serves as the lower bound.
    const int formHeight = _form->layout()->totalHeightForWidth(width - m.left() - m.right());
    return m.top() + head + layout()->spacing() + std::max(formHeight, _form->sizeHint().height()) + m.bottom();
}

// The smallest of the three limits wins, so a short sheet keeps its natural height and a tall one
// is cut to the window share or the fixed cap.
int TaskItemCreateSheet::sheetHeight(int contentHeight, int windowHeight)
{
    return std::min({contentHeight, int(windowHeight * kMaxShare), kMaxHeight});
}

void TaskItemCreateSheet::paintEvent(QPaintEvent *)
{
    const TaskDetailPalette &t = TaskDetailTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(kSide + 0.5, 0.5, -kSide - 0.5, -kBottom - 0.5);
    QPainterPath shape;
    shape.addRoundedRect(card, 22, 22);
    // A soft shadow: a few widening, fading outlines.
    for (int i = 1; i <= 4; ++i) {
        // Each pass grows by one pixel and sits 2 lower than the card. The alphas run 8, 6, 4, 2
        // and the fills overlap, so the shadow is darkest next to the card, which is painted
        // afterwards to cover the middle.
        QPainterPath halo;
        halo.addRoundedRect(card.adjusted(-i, -i + 2, i, i + 2), 22 + i, 22 + i);
        p.fillPath(halo, QColor(0, 0, 0, 10 - 2 * i));
    }
    p.fillPath(shape, t.surface);
    p.setPen(QPen(t.line, 1));
    p.drawPath(shape);
    QPainterPath handle;
    handle.addRoundedRect(QRectF(width() / 2.0 - 19, card.top() + 8, 38, 4), 2, 2);
    p.fillPath(handle, t.line);
}

BottomSheetHost *TaskItemCreateSheet::createHost(QWidget *context, TaskItemCreateSheet *sheet)
{
    QWidget *window = context ? context->window() : nullptr;
    const QSize area = window ? window->size() : QSize(390, 844);
    sheet->ensurePolished();
    const int height = sheetHeight(sheet->contentHeight(area.width()), area.height());
    // The host takes the height as a fraction of the window: 422 in a window 844 high becomes 0.5.
    // The lower bound of 1 keeps a zero-height window from dividing by zero.
    auto *host = new MobileDimmedSheetHost(context, sheet, double(height) / std::max(1, area.height()), kBarrier);
    connect(sheet, &TaskItemCreateSheet::closeRequested, host, &DesktopDialogHost::dismiss);
    connect(sheet, &TaskItemCreateSheet::submitted, host, [host](const QString &title, const QString &description) {
        // The two keys must match those show() reads, since a missing key would come back there as
        // an empty string.
        host->closeWith(QVariantMap{{QStringLiteral("title"), title}, {QStringLiteral("description"), description}});
    });
    QPointer<QLineEdit> input(sheet->titleInput());
    // Focus waits for the event loop, by which time this function has returned the host to its
    // caller. With the sheet as context the timer is dropped if the sheet is destroyed first.
    QTimer::singleShot(0, sheet, [input] {
        if (input)
            input->setFocus();
    });
    return host;
}

// Suspends until the host closes. A dismissal carries no result and ends as an empty optional,
// which callers can tell from a submitted draft with an empty description.
QCoro::Task<std::optional<TaskItemDraft>> TaskItemCreateSheet::show(QWidget *context, TaskTreeNodePtr parent)
{
    const auto result = co_await showDesktopDialog(createHost(context, new TaskItemCreateSheet(std::move(parent))));
    if (!result)
        co_return std::nullopt;
    const QVariantMap map = result->toMap();
    co_return TaskItemDraft{map.value(QStringLiteral("title")).toString().trimmed(),
                            map.value(QStringLiteral("description")).toString()};
}

} // namespace tavrio
