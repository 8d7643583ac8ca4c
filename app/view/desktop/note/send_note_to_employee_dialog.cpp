/*
 * Builds and refreshes a two-page dialog that picks an employee and then confirms sending a note
 * to them. build() creates the widgets and ends in rebuild(), which copies the controller's state
 * into them; clicks and typing go the other way, into the controller. A successful send comes back
 * through onSent and becomes finished(true), while closing and cancelling emit finished(false).
 * open() ties that signal to the dialog host, which does the actual closing.
 */
#include "app/view/desktop/note/send_note_to_employee_dialog.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/note/employee_list_item.h"
#include "app/view/desktop/note/note_dialog_host.h"
#include "app/widgets/app/progress_ring.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_panel.h"
#include "app/widgets/desktop/desktop_sidebar_search_field.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/dialog/styled_push_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrio {

namespace {

constexpr int kWidth = 520;
constexpr int kMaxContentHeight = 620;
// Shared by the loading and the empty page, so going from one to the other keeps the height.
constexpr int kStateHeight = 200;
constexpr int kMaxListHeight = 300;

const DesktopLayoutTokens &tokens()
{
    return DesktopLayoutTokens::current();
}

// Plain text is forced because titles, previews and names come from data, and QLabel would
// otherwise render text that looks like HTML. The minimum width of 1 overrides the label's own
// minimum hint, so a long title is squeezed instead of widening the dialog.
QLabel *label(const QString &text, const QFont &font, const QColor &colour)
{
    auto *l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, colour);
    l->setPalette(palette);
    l->setMinimumWidth(1);
    return l;
}

// The icon font turns the name into its symbol by ligature. The box is 4 px larger than the glyph:
// size 16 gives a 20 by 20 label.
QLabel *glyph(const QString &name, int size, const QColor &colour)
{
    QFont icons(QStringLiteral("Material Icons"));
    icons.setPixelSize(size);
    auto *l = label(name, icons, colour);
    l->setFixedSize(size + 4, size + 4);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

QFont smallFont()
{
    return tokens().dialogMutedStyle().font;
}

// A pill with a primary dot and "在线".
QWidget *onlineBadge()
{
    auto *inner = new QWidget;
    auto *row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto *dot = glyph(QStringLiteral("circle"), 6, tokens().primaryColor());
    dot->setFixedSize(8, 8);
    row->addWidget(dot);
    row->addWidget(label(SendNoteToEmployeeDialog::kOnline, smallFont(), tokens().primaryColor()));
    DesktopPanelStyle style = DesktopPanelStyle::dialogPanel(tokens(), tokens().primarySoft());
    style.outline = Qt::transparent;
    style.radius = 10;
    return new DesktopPanel(inner, QMargins(8, 2, 8, 2), style);
}

// A framed card; the kit's default panel fill is a light grey whatever the theme.
QWidget *card(QWidget *child)
{
    return new DesktopPanel(child, QMargins(12, 12, 12, 12),
                            DesktopPanelStyle::dialogPanel(tokens(), tokens().neutralSurfaceMixColor(0.82)));
}

} // namespace

// initialize() is called here because virtual calls made from the base constructor would not reach
// this class's build() and rebuild().
SendNoteToEmployeeDialog::SendNoteToEmployeeDialog(SendToEmployeeController *controller, QWidget *parent)
    : ui_kit::MvcView<SendToEmployeeController>(controller, {}, parent)
{
    initialize();
}

// Both pages and the title row must exist before rebuild() runs, since it writes to their labels
// and buttons without null checks.
void SendNoteToEmployeeDialog::build()
{
    _steps = new QStackedWidget;
    _steps->addWidget(_buildStep1());
    _steps->addWidget(_buildStep2());

    DesktopDialogFrameOptions options;
    options.titleWidget = _buildTitleRow();
    options.icon = QStringLiteral("smart_toy");
    options.width = kWidth;
    options.maxContentHeight = kMaxContentHeight;
    options.contentPadding = QMargins(18, 16, 18, 18);
    options.onClose = [this] { Q_EMIT finished(false); };
    _frame = new DesktopDialogFrame(_steps, options);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_frame);
    controller()->onSent = [this] { Q_EMIT finished(true); };
    rebuild();
}

QWidget *SendNoteToEmployeeDialog::_buildTitleRow()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    const TextStyle style = tokens().dialogTitleStyle();
    _title = label(kTitle, style.font, style.color);
    layout->addWidget(_title);
    _back = new DesktopIconButton(QStringLiteral("arrow_back"), 16, tokens().iconButtonStyle(), kBack);
    connect(_back, &QAbstractButton::clicked, this, [this] { controller()->backToStep1(); });
    layout->addWidget(_back);
    layout->addStretch(1);
    return row;
}

// Makes one page each for loading, empty and list; rebuild() picks the one to show.
QWidget *SendNoteToEmployeeDialog::_buildStep1()
{
    _step1States = new QStackedWidget;

    _loading = new QWidget;
    _loading->setFixedHeight(kStateHeight);
    auto *loadingLayout = new QVBoxLayout(_loading);
    loadingLayout->addWidget(new ProgressRing, 0, Qt::AlignCenter);
    _step1States->addWidget(_loading);

    _empty = new QWidget;
    _empty->setFixedHeight(kStateHeight);
    auto *emptyLayout = new QVBoxLayout(_empty);
    emptyLayout->setSpacing(8);
    emptyLayout->addStretch(1);
    emptyLayout->addWidget(glyph(QStringLiteral("smart_toy"), 48, tokens().neutralFaintColor()), 0, Qt::AlignHCenter);
    emptyLayout->addWidget(label(kEmpty, tokens().dialogBodyStyle().font, tokens().neutralMutedColor()), 0, Qt::AlignHCenter);
    emptyLayout->addWidget(label(kEmptyHint, smallFont(), tokens().neutralFaintColor()), 0, Qt::AlignHCenter);
    emptyLayout->addStretch(1);
    _step1States->addWidget(_empty);

    _listPage = new QWidget;
    auto *listLayout = new QVBoxLayout(_listPage);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(12);
    DesktopSidebarSearchField::Options search;
    search.hintText = kSearchHint;
    search.onChanged = [this](const QString &text) { controller()->setSearchKeyword(text); };
    // The text in the field and the keyword in the controller are separate, so both are cleared.
    // _search is read when the lambda runs, which is why it can be assigned after the options are
    // filled.
    search.onClear = [this] {
        _search->controller()->clear();
        controller()->clearSearch();
    };
    _search = new DesktopSidebarSearchField(search, DesktopSearchFieldStyle::fromTokens(tokens(), true));
    _search->controller()->setAccessibleName(kSearchHint);
    listLayout->addWidget(_search);
    _rowsHost = new QWidget;
    _rowsLayout = new QVBoxLayout(_rowsHost);
    _rowsLayout->setContentsMargins(0, 0, 0, 0);
    _rowsLayout->setSpacing(6);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("employeeList"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(_rowsHost);
    scroll->viewport()->setAutoFillBackground(false);
    // Has to come after setWidget(), which turns autoFillBackground on for the widget it is given.
    _rowsHost->setAutoFillBackground(false);
    listLayout->addWidget(scroll);
    _step1States->addWidget(_listPage);
    return _step1States;
}

// The title, preview and employee labels start empty; rebuild() fills them from the controller.
QWidget *SendNoteToEmployeeDialog::_buildStep2()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto *noteBox = new QWidget;
    auto *noteLayout = new QVBoxLayout(noteBox);
    noteLayout->setContentsMargins(0, 0, 0, 0);
    noteLayout->setSpacing(6);
    auto *noteHead = new QHBoxLayout;
    noteHead->setSpacing(6);
    noteHead->addWidget(glyph(QStringLiteral("description"), 16, tokens().primaryColor()));
    noteHead->addWidget(label(kNoteLabel, smallFont(), tokens().neutralMutedColor()));
    noteHead->addStretch(1);
    noteLayout->addLayout(noteHead);
    QFont titleFont = tokens().dialogBodyStyle().font;
    titleFont.setWeight(QFont::DemiBold);
    _noteTitle = label(QString(), titleFont, tokens().neutralTextColor());
    noteLayout->addWidget(_noteTitle);
    _preview = label(QString(), smallFont(), tokens().neutralMutedColor());
    _preview->setWordWrap(true);
    noteLayout->addWidget(_preview);
    column->addWidget(card(noteBox));

    auto *targetBox = new QWidget;
    auto *targetLayout = new QHBoxLayout(targetBox);
    targetLayout->setContentsMargins(0, 0, 0, 0);
    targetLayout->setSpacing(10);
    targetLayout->addWidget(glyph(QStringLiteral("smart_toy"), 20, tokens().primaryColor()));
    auto *targetTexts = new QVBoxLayout;
    targetTexts->setSpacing(2);
    targetTexts->addWidget(label(kSendTo, smallFont(), tokens().neutralMutedColor()));
    _employee = label(QString(), titleFont, tokens().primaryColor());
    targetTexts->addWidget(_employee);
    targetLayout->addLayout(targetTexts, 1);
    targetLayout->addWidget(onlineBadge(), 0, Qt::AlignVCenter);
    column->addWidget(card(targetBox));

    column->addWidget(label(kExtraLabel, tokens().dialogBodyStyle().font, tokens().neutralTextColor()));
    _extra = new QPlainTextEdit;
    _extra->setPlaceholderText(kExtraHint);
    _extra->setAccessibleName(kExtraLabel);
    _extra->setTabChangesFocus(true);
    _extra->setFont(tokens().dialogBodyStyle().font);
    const int line = QFontMetrics(_extra->font()).lineSpacing();
    _extra->setMinimumHeight(60);
    // Room for four lines plus 16 px, at most 120: a line spacing of 20 gives 96, one of 30 would
    // give 136 and is cut to 120.
    _extra->setMaximumHeight(std::min(120, line * 4 + 16));
    // Text flows only from the field to the controller. Nothing here writes it back, so returning
    // to step one and choosing someone else keeps what was typed.
    connect(_extra, &QPlainTextEdit::textChanged, this, [this] { controller()->extraNote = _extra->toPlainText(); });
    column->addWidget(_extra);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    _cancel = new StyledPushButton(kCancel, tokens().secondaryButtonStyle());
    _cancel->setAccessibleName(kCancel);
    connect(_cancel, &QPushButton::clicked, this, [this] { Q_EMIT finished(false); });
    buttons->addWidget(_cancel);
    _send = new StyledPushButton(kSend, tokens().primaryButtonStyle());
    // The returned task is dropped and the coroutine goes on by itself. A second click while it
    // runs is turned away by isSending.
    connect(_send, &QPushButton::clicked, this, [this] { controller()->sendNoteToEmployee(); });
    buttons->addWidget(_send);
    column->addLayout(buttons);
    return page;
}

// Remakes the rows only when the filtered uuids or their order differ from those on screen.
// Choosing an employee changes neither, so the row whose click is still being handled is not
// deleted by a rebuild.
void SendNoteToEmployeeDialog::_fillRows()
{
    const auto shown = controller()->filteredEmployees();
    QStringList ids;
    for (const auto &employee : shown)
        ids << employee.uuid;
    if (ids == _shownIds && !_rows.isEmpty() == !ids.isEmpty())
        return;
    _shownIds = ids;
    qDeleteAll(_rows);
    _rows.clear();
    // Deleting the rows leaves the trailing stretch in the layout; without this loop each refill
    // would add one more.
    while (QLayoutItem *item = _rowsLayout->takeAt(0))
        delete item;
    for (const auto &employee : shown) {
        auto *row = new EmployeeListItem(employee.uuid, employee.name, employee.description.value_or(QString()));
        const QString id = employee.uuid;
        connect(row, &QAbstractButton::clicked, this, [this, id] { controller()->selectEmployee(id); });
        _rowsLayout->addWidget(row);
        _rows << row;
    }
    _rowsLayout->addStretch(1);
    int height = 0;
    for (auto *row : std::as_const(_rows))
        height += row->sizeHint().height() + _rowsLayout->spacing();
    // Goes from the rows' host to the viewport and on to the scroll area, which gets the height.
    // Each row counts with one spacing: three rows of 50 give 3 * 56 = 168, six would give 336 and
    // are held at 300, where scrolling begins.
    _rowsHost->parentWidget()->parentWidget()->setFixedHeight(std::min(kMaxListHeight, std::max(0, height)));
}

// Can run any number of times. The widgets used below are null until build() has made them, hence
// the early return while there is no frame.
void SendNoteToEmployeeDialog::rebuild()
{
    if (!_frame)
        return;
    SendToEmployeeController *c = controller();
    const bool step2 = c->currentStep == 1;
    _title->setText(step2 ? kConfirmTitle : kTitle);
    _back->setVisible(step2);
    _steps->setCurrentIndex(step2 ? 1 : 0);
    // Loading is asked first, since the employee list is also empty during the first load. The
    // empty page depends on all employees, not the filtered ones: a search without a match keeps
    // the list page, and with it the search field.
    if (c->isLoadingEmployees)
        _step1States->setCurrentWidget(_loading);
    else if (c->employees.isEmpty())
        _step1States->setCurrentWidget(_empty);
    else
        _step1States->setCurrentWidget(_listPage);
    _fillRows();

    _noteTitle->setText(c->title);
    const QString preview = c->notePreviewContent();
    _preview->setText(preview);
    _preview->setVisible(!preview.isEmpty());
    // At most three lines of the preview.
    _preview->setMaximumHeight(QFontMetrics(_preview->font()).lineSpacing() * 3 + 2);
    // Nobody is chosen on step one, so the hidden label reads kUnknown until then.
    const auto employee = c->selectedEmployee();
    _employee->setText(employee ? employee->name : kUnknown);
    _cancel->setEnabled(!c->isSending);
    _send->setEnabled(!c->isSending);
    const QString send = c->isSending ? kSending : kSend;
    _send->setText(send);
    _send->setAccessibleName(send);
    // The stacked pages take the height of the one shown.
    for (int i = 0; i < _steps->count(); ++i)
        _steps->widget(i)->setSizePolicy(QSizePolicy::Preferred, i == _steps->currentIndex() ? QSizePolicy::Preferred
                                                                                             : QSizePolicy::Ignored);
    // The same for the inner stack: an Ignored policy takes a hidden page's height out of the
    // stack's size hint, which is otherwise that of its tallest page.
    for (int i = 0; i < _step1States->count(); ++i)
        _step1States->widget(i)->setSizePolicy(QSizePolicy::Preferred, _step1States->widget(i) == _step1States->currentWidget()
                                                                           ? QSizePolicy::Preferred
                                                                           : QSizePolicy::Ignored);
    // Comes after the policies, as adjustSize() works from the size hints they change.
    _steps->adjustSize();
    adjustSize();
}

// parent is also the controller's toast context, so messages are shown on it and not on the
// dialog, which closes after a successful send.
void SendNoteToEmployeeDialog::open(QWidget *parent, const cloud_client::ZoltNote &note)
{
    auto *dialog = new SendNoteToEmployeeDialog(new SendToEmployeeController(note, parent));
    DesktopDialogHost *host = openNoteDialog(parent, dialog);
    QPointer<DesktopDialogHost> guard(host);
    // The host may be gone when the signal comes, hence the guarded pointer. Only a sent note
    // closes with the result true.
    connect(dialog, &SendNoteToEmployeeDialog::finished, host, [guard](bool sent) {
        if (!guard)
            return;
        if (sent)
            guard->closeWith(true);
        else
            guard->dismiss();
    });
}

} // namespace tavrio
