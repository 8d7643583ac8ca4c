/*
 * Shows file operations under tabs by kind and runs the refresh and clear actions that its creator
 * passes in. The list, the tab index and two busy flags are the state; a change to them is
 * followed by rebuild(), which recounts the tabs and replaces the whole body beneath them. A
 * refresh starts at construction. Both actions are awaited in coroutines that may resume after the
 * sheet is gone, so these test a guarded pointer before they touch a member again.
 */
#include "app/widgets/ai/work_popups/file_operations_bottom_sheet.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"
#include "app/widgets/ai/work_popups/count_tab_button.h"
#include "app/widgets/ai/work_popups/file_operation_tile.h"
#include "app/widgets/ai/work_popups/work_popup_labels.h"
#include "app/widgets/nav/chrome_icon_button.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrio {

using namespace work_popups;

namespace {
constexpr int kRadius = 18;
// Indexed by tab, like the labels below, so both must keep the same order. Tab 0 means every kind;
// its null is not compared, since filteredOperations() returns early and rebuild() tests for index
// 0 first.
const char *const kTypes[] = {nullptr, "created", "modified", "deleted"};
const char *const kTabLabels[] = {"全部", "新建", "修改", "删除"};
} // namespace

FileOperationsBottomSheet::FileOperationsBottomSheet(QList<FileOperationItem> operations, Action refresh, Action clear,
                                                     QWidget *parent)
    : QWidget(parent), _operations(std::move(operations)), _refresh(std::move(refresh)), _clear(std::move(clear))
{
    setObjectName(QStringLiteral("fileOperationsSheet"));
    setAccessibleName(kTitle);
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 22, 0, 0);
    _column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(20, 0, 16, 10);
    header->setSpacing(8);
    header->addWidget(makeGlyph(QStringLiteral("attach_file"), 20, t.primaryColor(), this));
    header->addWidget(makeLabel(kTitle, 16, QFont::Bold, t.textColor(), this));
    header->addStretch(1);
    auto *refreshButton = new ChromeIconButton(materialGlyph(QStringLiteral("refresh")), 16, t.iconButtonStyle(), this);
    refreshButton->setObjectName(QStringLiteral("refresh"));
    refreshButton->setToolTip(QStringLiteral("刷新"));
    refreshButton->setAccessibleLabel(QStringLiteral("刷新"));
    connect(refreshButton, &QAbstractButton::clicked, this, [this] { refreshOperations(); });
    _refreshControl = refreshButton;
    header->addWidget(refreshButton);
    _column->addLayout(header);

    auto *tabs = new QHBoxLayout;
    tabs->setContentsMargins(20, 0, 20, 8);
    tabs->setSpacing(0);
    tabs->addStretch(1);
    for (int i = 0; i < 4; ++i) {
        auto *tab = new CountTabButton(QString::fromUtf8(kTabLabels[i]), this);
        tab->setChecked(i == 0);
        connect(tab, &QAbstractButton::clicked, this, [this, i] { selectTab(i); });
        tabs->addWidget(tab);
        _tabs << tab;
    }
    tabs->addStretch(1);
    _column->addLayout(tabs);
    // Has to come after the tabs and the refresh control exist, because rebuild() writes to both.
    // The list passed in is thus on show while the first refresh runs.
    rebuild();
    refreshOperations();
}

QList<FileOperationItem> FileOperationsBottomSheet::filteredOperations() const
{
    if (_tab == 0)
        return _operations;
    QList<FileOperationItem> kept;
    for (const FileOperationItem &item : _operations)
        if (item.operationType == QLatin1String(kTypes[_tab]))
            kept << item;
    return kept;
}

// An index out of range is clamped, so 7 selects tab 3. A click has already toggled its checkable
// button when this runs, so a click on the current tab would leave it unchecked without the loop
// that sets every tab anew.
void FileOperationsBottomSheet::selectTab(int index)
{
    _tab = std::clamp(index, 0, 3);
    for (int i = 0; i < _tabs.size(); ++i)
        _tabs[i]->setChecked(i == _tab);
    rebuild();
}

void FileOperationsBottomSheet::rebuild()
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    for (int i = 0; i < 4; ++i) {
        // Counts run over the whole list, not the filtered one, so the pills do not change with
        // the tab.
        const auto counted = std::count_if(_operations.begin(), _operations.end(), [&](const FileOperationItem &item) {
            return i == 0 || item.operationType == QLatin1String(kTypes[i]);
        });
        _tabs[i]->setCount(int(counted));
    }
    _refreshControl->setEnabled(!_refreshing);
    // The clear button sits in this body and its click leads here, so deleting the body at once
    // would destroy the button during its own signal. Until the event loop deletes it, the old
    // body is out of the layout and hidden.
    if (_body) {
        _column->removeWidget(_body);
        _body->hide();
        _body->deleteLater();
    }
    _body = new QWidget(this);
    auto *body = new QVBoxLayout(_body);
    body->setContentsMargins(0, 0, 0, 12);
    body->setSpacing(0);
    const QList<FileOperationItem> shown = filteredOperations();
    if (shown.isEmpty()) {
        body->addStretch(1);
        body->addWidget(makeGlyph(QStringLiteral("folder_open"), 36, t.faintColor(), _body), 0, Qt::AlignHCenter);
        body->addSpacing(12);
        auto *text = makeLabel(kEmpty, 13, QFont::Normal, t.mutedColor(), _body);
        text->setObjectName(QStringLiteral("emptyText"));
        body->addWidget(text, 0, Qt::AlignHCenter);
        body->addStretch(1);
    } else {
        // Created without a parent; setWidget() below hands it to the scroll area, which then owns
        // it.
        auto *list = new QWidget;
        auto *rows = new QVBoxLayout(list);
        rows->setContentsMargins(8, 0, 8, 0);
        rows->setSpacing(2);
        for (const FileOperationItem &item : shown)
            rows->addWidget(new FileOperationTile(item, list));
        rows->addStretch(1);
        auto *scroll = new QScrollArea(_body);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(list);
        // Lets the surface painted by the sheet show through. The list's flag has to be cleared
        // after setWidget(), which turns it on.
        scroll->viewport()->setAutoFillBackground(false);
        list->setAutoFillBackground(false);
        body->addWidget(scroll, 1);
    }
    // Looks at the whole list, not at the shown part: clearing affects every kind, so the button
    // stays even on a tab that is empty.
    if (!_operations.isEmpty()) {
        auto *clear = new QPushButton(kClear, _body);
        clear->setObjectName(QStringLiteral("clear"));
        clear->setFlat(true);
        clear->setAccessibleName(kClear);
        clear->setEnabled(!_clearing && !_refreshing);
        QPalette palette = clear->palette();
        palette.setColor(QPalette::ButtonText, t.errorColor());
        clear->setPalette(palette);
        connect(clear, &QAbstractButton::clicked, this, [this] { clearOperations(); });
        auto *foot = new QHBoxLayout;
        foot->setContentsMargins(16, 4, 16, 0);
        foot->addStretch(1);
        foot->addWidget(clear);
        body->addLayout(foot);
    }
    _column->addWidget(_body, 1);
}

// One refresh at a time: a call during a running one returns at once. The flag is set before
// rebuild() so that the refresh and clear buttons are disabled while the action runs.
QCoro::Task<void> FileOperationsBottomSheet::refreshOperations()
{
    if (_refreshing)
        co_return;
    _refreshing = true;
    rebuild();
    QPointer<FileOperationsBottomSheet> self(this);
    try {
        // The answer goes into a local first, since the sheet may have been destroyed during the
        // wait; the member is assigned only once the pointer shows it still exists.
        QList<FileOperationItem> answered = co_await _refresh();
        if (self)
            _operations = std::move(answered);
    } catch (...) {
        // The list stays as it was.
    }
    // Reached after success and failure alike, so a failed action also frees the flag and enables
    // the controls again.
    if (!self)
        co_return;
    _refreshing = false;
    rebuild();
}

// Empties the list on screen before the action has answered, then shows what it returns. If the
// action throws, the list stays empty until another refresh brings one.
QCoro::Task<void> FileOperationsBottomSheet::clearOperations()
{
    if (_clearing)
        co_return;
    _clearing = true;
    _operations.clear();
    rebuild();
    QPointer<FileOperationsBottomSheet> self(this);
    try {
        QList<FileOperationItem> answered = co_await _clear();
        if (self)
            _operations = std::move(answered);
    } catch (...) {
    }
    if (!self)
        co_return;
    _clearing = false;
    rebuild();
}

void FileOperationsBottomSheet::paintEvent(QPaintEvent *)
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The shape reaches 18 pixels below the widget, so its lower rounded corners are cut off and
    // only the upper ones are seen.
    path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, kRadius), kRadius, kRadius);
    p.fillPath(path, t.surfaceRaisedColor());
    // The grab handle spans 10 to 14 pixels from the top, within the 22 pixel margin that the
    // column leaves free.
    QRectF handle(0, 0, 36, 4);
    handle.moveCenter(QPointF(width() / 2.0, 12));
    QPainterPath bar;
    bar.addRoundedRect(handle, 2, 2);
    p.fillPath(bar, t.line(0.25));
}

} // namespace tavrio
