/*
 * Shows a searchable list of employees and opens a session with the one picked. rebuild() is the
 * hub: typing and controller updates both lead to it, and it filters the employees, records their
 * uuids in _shownIds and shows either the list or the empty page. Arrows and Tab share _currentId,
 * a uuid rather than an index, so the current row survives a rebuild that moves it. Clicks and
 * Enter both end in pick(), which asks for the dialog to close before it waits for the session.
 */
#include "app/view/desktop/ai/employee/chat_tools/new_session_dialog.h"

#include "app/service/ai/base_session_list_controller.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/employee/chat_tools/session_employee_filter.h"
#include "app/view/desktop/ai/employee/chat_tools/session_employee_row.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_box.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_style.h"
#include "app/view/desktop/ai/employee/team_style/desktop_ai_team_style.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_text_block.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include "ui_kit/utils/indexed_list/indexed_list_view.h"
#include "ui_kit/utils/indexed_list/indexed_list_view_controller.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrio {

namespace {

const QString kCloseTip = QStringLiteral("关闭创建会话窗口");
const QString kSearchHint = QStringLiteral("搜索员工名称或描述...");
const QString kClearTip = QStringLiteral("清空搜索");
// The gap is part of the cell that holds the row, so it counts in the item height that
// revealCurrent() scrolls into view.
constexpr int kRowGap = 4;

// A one-pixel rule in the line colour.
class Rule final : public QWidget
{
public:
    explicit Rule(QWidget *parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    // The colour is looked up at each paint, so a repaint uses the tokens current at that moment.
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), DesktopLayoutTokens::current().line()); }
};

} // namespace

// The order of building matters: both pages must exist before the first rebuild(), which writes to
// the empty page and switches between the two. A null controller is accepted and gives the page
// for no employees.
NewSessionDialog::NewSessionDialog(BaseSessionListController *controller, OnSessionCreated onSessionCreated,
                                   QWidget *parent)
    : QWidget(parent), _controller(controller), _onSessionCreated(std::move(onSessionCreated))
{
    setObjectName(QStringLiteral("newSessionDialog"));
    setAccessibleName(kTitle);
    setAttribute(Qt::WA_TranslucentBackground);
    const auto &tokens = DesktopLayoutTokens::current();
    auto *outer = new QVBoxLayout(this);
    // The margin leaves room for the shadow around the fixed box, so the whole widget is 400 + 2 *
    // 24 = 448 wide and 440 + 2 * 24 = 488 high. The translucent background keeps that margin
    // see-through.
    outer->setContentsMargins(kShadowMargin, kShadowMargin, kShadowMargin, kShadowMargin);

    auto *box = new EmployeeDetailBox({[](const DesktopLayoutTokens &t) { return t.surfaceRaisedColor(); },
                                       [](const DesktopLayoutTokens &t) { return t.line(); }, QMargins()},
                                      this);
    box->setFixedSize(kWidth, kHeight);
    auto *shadow = new QGraphicsDropShadowEffect(box);
    shadow->setBlurRadius(36);
    shadow->setOffset(0, 12);
    shadow->setColor(DesktopLayoutTokens::shadowColor(tokens.isDark() ? 0.45 : 0.16));
    box->setGraphicsEffect(shadow);
    outer->addWidget(box);

    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(new Rule(box));
    // The field comes from buildSearchField() without a parent; it becomes a child of the box once
    // this row is added to the column.
    auto *searchRow = new QVBoxLayout;
    searchRow->setContentsMargins(16, 12, 16, 8);
    searchRow->addWidget(buildSearchField());
    column->addLayout(searchRow);

    auto *content = new QWidget(box);
    _content = new QStackedLayout(content);
    _empty = new QWidget(content);
    auto *emptyColumn = new QVBoxLayout(_empty);
    emptyColumn->setContentsMargins(24, 0, 24, 24);
    emptyColumn->addStretch(1);
    auto *iconBox = new EmployeeDetailBox({[](const DesktopLayoutTokens &t) { return t.surfaceSoftColor(); },
                                           [](const DesktopLayoutTokens &t) { return t.surfaceSoftColor(); },
                                           {}},
                                          _empty);
    iconBox->setFixedSize(44, 44);
    auto *iconRow = new QVBoxLayout(iconBox);
    iconRow->setContentsMargins(0, 0, 0, 0);
    _emptyIcon = EmployeeDetailStyle::glyph(QStringLiteral("person_add"), 22, &DesktopLayoutTokens::faintColor,
                                            iconBox);
    _emptyIcon->setAlignment(Qt::AlignCenter);
    iconRow->addWidget(_emptyIcon);
    emptyColumn->addWidget(iconBox, 0, Qt::AlignHCenter);
    emptyColumn->addSpacing(12);
    _emptyText = new DesktopTextBlock({QString(), tokens.font(13), tokens.mutedColor(), 0, Qt::AlignHCenter}, _empty);
    _emptyText->setObjectName(QStringLiteral("newSessionEmpty"));
    emptyColumn->addWidget(_emptyText);
    emptyColumn->addStretch(1);
    // The first page added to a stacked layout becomes its current one, so the empty page is in
    // front until rebuild() decides.
    _content->addWidget(_empty);

    _scroll = new ui_kit::IndexedListViewController(this);
    _list = ui_kit::IndexedListView::builder(_scroll, {}, 0, content);
    _list->setFrameShape(QFrame::NoFrame);
    _list->setAutoFillBackground(false);
    _list->viewport()->setAutoFillBackground(false);
    _list->setAccessibleName(QStringLiteral("员工列表"));
    // Tab stops on the rows themselves, not on the list around them.
    _list->setFocusPolicy(Qt::NoFocus);
    _content->addWidget(_list);
    column->addWidget(content, 1);
    rebuild();
    // The list follows the controller, so an employee created or removed while
    // the dialog is open (or just before, while its load still runs) shows.
    if (controller) {
        connect(controller, &BaseSessionListController::viewUpdated, this, &NewSessionDialog::rebuild);
        // The pointer is a parameter, not a capture, because the coroutine keeps its parameters
        // while the temporary lambda is gone after this statement. The task is not awaited: the
        // constructor goes on, and fresh data reaches the list through viewUpdated.
        [](QPointer<BaseSessionListController> c) -> QCoro::Task<void> {
            if (c)
                co_await c->localRefreshOnly();
        }(controller);
    }
}

NewSessionDialog::~NewSessionDialog() = default;

// Returns a widget without a parent, which the caller's layout adopts. It also sets _closeButton,
// the stop after the last row in the Tab order.
QWidget *NewSessionDialog::buildHeader()
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *header = new QWidget;
    header->setMinimumHeight(58);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(20, 10, 12, 10);
    row->setSpacing(8);
    auto *title = EmployeeDetailStyle::text(kTitle, 20, QFont::Bold, &DesktopLayoutTokens::primaryStrongColor, 1, 0,
                                            header);
    title->setObjectName(QStringLiteral("newSessionTitle"));
    row->addWidget(title, 1, Qt::AlignVCenter);
    auto *close = new DesktopIconButton(QStringLiteral("close"), 18, tokens.iconButtonStyle(), kCloseTip, header);
    close->setAccessibleName(kCloseTip);
    connect(close, &QAbstractButton::clicked, this, &NewSessionDialog::closeRequested);
    _closeButton = close;
    row->addWidget(close, 0, Qt::AlignVCenter);
    return header;
}

QWidget *NewSessionDialog::buildSearchField()
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *field = new EmployeeDetailBox({[](const DesktopLayoutTokens &t) { return t.surfaceSoftColor(); },
                                         [](const DesktopLayoutTokens &t) { return t.line(); },
                                         {}});
    field->setFixedHeight(38);
    auto *row = new QHBoxLayout(field);
    row->setContentsMargins(10, 0, 6, 0);
    row->setSpacing(6);
    row->addWidget(EmployeeDetailStyle::glyph(QStringLiteral("search"), 18, &DesktopLayoutTokens::mutedColor, field), 0,
                   Qt::AlignVCenter);
    _search = new QLineEdit(field);
    _search->setObjectName(QStringLiteral("newSessionSearch"));
    _search->setFrame(false);
    _search->setPlaceholderText(kSearchHint);
    _search->setAccessibleName(kSearchHint);
    _search->setFont(tokens.font(13));
    // A transparent base lets the soft fill of the surrounding box show through the line edit.
    QPalette palette = _search->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, tokens.textColor());
    palette.setColor(QPalette::PlaceholderText, tokens.faintColor());
    _search->setPalette(palette);
    // No text may be put into the field before the constructor has built the pages: a change runs
    // setQuery(), which uses _clear and, through rebuild(), the list and the empty page.
    connect(_search, &QLineEdit::textChanged, this, &NewSessionDialog::setQuery);
    // The keyboard stays in the field while its arrows and Enter work the list.
    _search->installEventFilter(this);
    row->addWidget(_search, 1);
    auto *clear = new DesktopIconButton(QStringLiteral("close"), 16, tokens.iconButtonStyle(), kClearTip, field);
    clear->setAccessibleName(kClearTip);
    clear->setVisible(false);
    connect(clear, &QAbstractButton::clicked, this, [this] {
        _search->clear();
        setQuery(QString());
    });
    _clear = clear;
    row->addWidget(clear, 0, Qt::AlignVCenter);
    return field;
}

// Runs on each change of the field's text. The clear button shows only while there is something to
// clear, which also makes it a Tab stop in focusNextPrevChild().
void NewSessionDialog::setQuery(const QString &text)
{
    _query = text;
    _clear->setVisible(!_search->text().isEmpty());
    rebuild();
}

QString NewSessionDialog::emptyMessage() const
{
    return _content->currentWidget() == _empty ? _emptyText->text() : QString();
}

// Safe to call at any time after construction, so callers need not check whether anything changed.
// It works on its own copy of the employee list, taken at the start.
void NewSessionDialog::rebuild()
{
    const QList<agent::AiEmployeeEntity> all = _controller ? _controller->employees : QList<agent::AiEmployeeEntity>();
    const QList<agent::AiEmployeeEntity> shown = filterSessionEmployees(all, _query);
    // One key per row, in list order, holds the uuid, name, description and online state. An
    // employee who comes online turns the last character from 0 to 1, so the lists differ and the
    // rows are built anew; a changed order does the same.
    QStringList keys;
    for (const auto &e : shown)
        keys << e.uuid + QLatin1Char('\n') + e.name + QLatin1Char('\n') + e.description.value_or(QString())
                    + (_controller && _controller->isEmployeeOnline(e.uuid) ? u"1" : u"0");
    // The controller's view updates come often; an unchanged list keeps its rows.
    if (!_shownKeys.isEmpty() && keys == _shownKeys && _content->currentWidget() == _list)
        return;
    // Two empty results also get here, although their keys are equal, because the empty page may
    // need the other message: no employees at all, or no match for the query.
    _shownKeys = keys;
    // From here on, position i in _shownIds is row i of the list. The keyboard methods rely on
    // this to turn an index into an employee and back.
    _shownIds.clear();
    for (const auto &e : shown)
        _shownIds << e.uuid;
    // A row the search filtered out is current no more.
    if (!_shownIds.contains(_currentId))
        _currentId.clear();
    if (all.isEmpty() || shown.isEmpty()) {
        // The full list decides the wording: if it is empty there is nobody to find, otherwise the
        // search hid everyone.
        _emptyIcon->setText(all.isEmpty() ? QStringLiteral("person_add") : QStringLiteral("search_off"));
        _emptyText->setText(all.isEmpty() ? kNoEmployees : kNoMatch);
        _list->rebuildItems({}, 0);
        _content->setCurrentWidget(_empty);
        return;
    }
    // The list calls the builder again as rows scroll into view, so the lambda holds its own copy
    // of the shown employees, which keeps each index matched to this rebuild, and a guarded
    // pointer to the dialog.
    QPointer<NewSessionDialog> self(this);
    _list->rebuildItems(
        [self, shown](QWidget *, int index, QWidget *) -> QWidget * {
            const agent::AiEmployeeEntity &employee = shown[index];
            const bool online = self && self->_controller && self->_controller->isEmployeeOnline(employee.uuid);
            auto *cell = new QWidget;
            auto *column = new QVBoxLayout(cell);
            column->setContentsMargins(8, 0, 8, kRowGap);
            auto *row = new SessionEmployeeRow(
                employee, DesktopAiTeamStyle::accentForIndex(DesktopLayoutTokens::current(), index), online, cell);
            // A row built after the current one was chosen gets its mark here, since
            // markCurrentRows() reaches only rows that already exist.
            row->setCurrent(self && self->_currentId == employee.uuid);
            column->addWidget(row);
            const QString id = employee.uuid;
            // The cell is the connection's context, so the connection ends with it. The uuid is
            // captured by value and does not depend on the row.
            connect(row, &SessionEmployeeRow::tapped, cell, [self, id] {
                if (self)
                    self->pick(id);
            });
            return cell;
        },
        int(shown.size()));
    _content->setCurrentWidget(_list);
}

void NewSessionDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Opened to search: the keyboard starts in the field, not on the close button
    // the host's focus chain would give it to first.
    _search->setFocus(Qt::OtherFocusReason);
}

// Returning true keeps a key from the field, returning false lets the field handle it as usual, so
// letters, Left and Right still edit the text.
bool NewSessionDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != _search || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Keypad Enter carries the keypad modifier and must still open a row, so that bit is masked
    // out. With another modifier, as in Shift+Up, the key stays with the field.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_Down: moveCurrent(1); return true;
    case Qt::Key_Up: moveCurrent(-1); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: openCurrent(); return true;
    default: return false;
    }
}

// The rows are built as they scroll into view, so the focus chain of their
// creation is no list order: Tab walks them here by index, revealing each.
bool NewSessionDialog::focusNextPrevChild(bool next)
{
    // Without rows Qt's own focus chain is enough.
    if (_content->currentWidget() != _list || _shownIds.isEmpty())
        return QWidget::focusNextPrevChild(next);
    QWidget *focused = focusWidget();
    // The stop just before the rows is the clear button while it shows, otherwise the field.
    // Shift+Tab from the first row returns to it.
    QWidget *beforeRows = _clear->isVisible() ? static_cast<QWidget *>(_clear) : _search;
    const int last = int(_shownIds.size()) - 1;
    if (auto *row = qobject_cast<SessionEmployeeRow *>(focused)) {
        // With five rows, Tab on row 4 gives 5, past the last, so focus goes to the close button;
        // Shift+Tab on row 0 gives -1 and leads back to the stop before the rows.
        const int to = int(_shownIds.indexOf(row->employee().uuid)) + (next ? 1 : -1);
        if (to >= 0 && to <= last)
            return focusRow(to, next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        QWidget *beyond = next ? static_cast<QWidget *>(_closeButton) : beforeRows;
        beyond->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    if (next && focused == beforeRows)
        return focusRow(0, Qt::TabFocusReason);
    if (!next && focused == _closeButton)
        return focusRow(last, Qt::BacktabFocusReason);
    return QWidget::focusNextPrevChild(next);
}

// The index must lie within _shownIds; it is not checked here. The row is revealed before it is
// searched for, because a row far out of view may not have been built yet. Rows hidden in the list
// are passed over, and false means no row could take the focus.
bool NewSessionDialog::focusRow(int index, Qt::FocusReason reason)
{
    _currentId = _shownIds[index];
    markCurrentRows();
    revealCurrent();
    for (auto *row : _list->findChildren<SessionEmployeeRow *>()) {
        if (row->employee().uuid == _currentId && row->isVisibleTo(_list)) {
            row->setFocus(reason);
            return true;
        }
    }
    return false;
}

// Moves the mark while the focus stays in the field. The ends do not wrap: with five rows, Down on
// row 4 gives 5, clamped to 4, and Up on row 0 stays at 0.
void NewSessionDialog::moveCurrent(int step)
{
    if (_shownIds.isEmpty())
        return;
    const int at = int(_shownIds.indexOf(_currentId));
    // From no current row either arrow lands on the first, as in Qt's item views.
    const int next = at < 0 ? 0 : std::clamp(at + step, 0, int(_shownIds.size()) - 1);
    _currentId = _shownIds[next];
    markCurrentRows();
    revealCurrent();
}

// Visits every built row, so the old mark goes and the new one appears in one pass.
void NewSessionDialog::markCurrentRows()
{
    for (auto *row : _list->findChildren<SessionEmployeeRow *>())
        row->setCurrent(row->employee().uuid == _currentId);
}

// Scrolls no further than needed to show the whole current row, and not at all if it is already in
// view.
void NewSessionDialog::revealCurrent()
{
    const int index = int(_shownIds.indexOf(_currentId));
    if (index < 0)
        return;
    const auto laidOut = [this, index]() -> const ui_kit::IndexedListViewRenderData * {
        for (const auto &item : _list->element().laidOutItems)
            if (item.index == index && item.element)
                return &item;
        return nullptr;
    };
    // Brings the laid-out items up to date first, as a rebuild may have just replaced them.
    _list->layoutNow();
    // A row that is not laid out has no offset to compare, so the list jumps to its index first.
    if (!laidOut())
        _scroll->jumpToIndex(index);
    // Looked up again, since the jump can change the laid-out items.
    const ui_kit::IndexedListViewRenderData *item = laidOut();
    if (!item)
        return;
    // With a view 300 high scrolled to 100, a row from 380 to 440 ends below 400, so the list
    // scrolls to 440 - 300 = 140. A row starting at 60 lies above the view and becomes its top.
    const double view = _list->viewport()->height();
    const double top = item->offset;
    const double bottom = item->offset + item->height;
    if (top < _list->scrollOffset())
        _scroll->jumpTo(top);
    else if (bottom > _list->scrollOffset() + view)
        _scroll->jumpTo(bottom - view);
}

// Enter with no current row takes the first match, so typing a name and pressing Enter is enough.
void NewSessionDialog::openCurrent()
{
    if (_shownIds.isEmpty())
        return;
    pick(_shownIds.contains(_currentId) ? _currentId : _shownIds.first());
}

// The id is taken by value because the coroutine can outlast the caller's string while it waits.
QCoro::Task<void> NewSessionDialog::pick(QString employeeId)
{
    // The dialog goes as soon as it asked to close: keep what the pick needs.
    QPointer<BaseSessionListController> controller = _controller;
    OnSessionCreated onSessionCreated = _onSessionCreated;
    // After this signal only the locals may be used, as the dialog may no longer exist. The
    // controller is tested afterwards, so one that went away with the closing is noticed too.
    Q_EMIT closeRequested();
    if (!controller)
        co_return;
    // No session id means none was opened, and the callback is then not called.
    const std::optional<QString> sessionId = co_await controller->createSession(employeeId);
    if (sessionId && onSessionCreated)
        onSessionCreated(*sessionId);
}

// Ties closeRequested to the host's dismissal, which is how both the close button and a pick shut
// the dialog. The host is returned to the caller; show() passes it on to showDesktopDialog().
DesktopDialogHost *NewSessionDialog::createHost(QWidget *context, BaseSessionListController *controller,
                                                OnSessionCreated onSessionCreated)
{
    auto *dialog = new NewSessionDialog(controller, std::move(onSessionCreated));
    auto *host = new DesktopDialogHost(context, dialog);
    connect(dialog, &NewSessionDialog::closeRequested, host, &DesktopDialogHost::dismiss);
    return host;
}

void NewSessionDialog::show(QWidget *parent, BaseSessionListController *controller,
                            std::function<void(QString sessionId)> onSessionCreated)
{
    showDesktopDialog(createHost(parent, controller, std::move(onSessionCreated)));
}

} // namespace tavrio
