/*
 * Builds a dialog that asks for a column and a row count, shows it in a popup over the
 * controller's view, and adds a table of that size once the user confirms. The builder only wires
 * confirmation to a callback; the coroutine that shows the popup supplies that callback and adds
 * cancelling and Escape. All ways out shown here close the popup, and its closed signal is where
 * the fields are read. The coroutine then resumes, checks that the view and controller still
 * exist, and inserts.
 */
#include "editor/utils/table_utils.h"

#include "editor/block/table/adjust_widget.h"
#include "editor/crdt/ys_edit_controller.h"

#include "base/next_signal.h"
#include "ui_kit/popup/custom_alert_dialog.h"
#include "ui_kit/popup/dialog_controls.h"
#include "ui_kit/popup/popup_window_widget.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace editor {

namespace {

// Returns the field without a parent; the layout it is added to gives it one. The maximum goes
// only to the formatter, not to readSize.
QLineEdit *countField(const QString &text, const QString &label, const QString &hint, qint64 max)
{
    auto *field = new QLineEdit;
    field->setText(text);
    field->setPlaceholderText(hint);
    field->setInputMethodHints(Qt::ImhDigitsOnly);
    field->setMinimumHeight(32);
    ui_kit::styleDialogField(field);
    // Read by the label beside it, as seen; the hint tells what goes in.
    field->setAccessibleName(label);
    field->setAccessibleDescription(hint);
    CounterTextInputFormatter(max).attach(field);
    return field;
}

// Escape (or the back key) closes the dialog unconfirmed; the fields pass
// the key on to the dialog.
class EscapeCloser final : public QObject
{
public:
    // The popup is held weakly, so a key arriving after it is gone falls through to the default
    // handling.
    EscapeCloser(QPointer<ui_kit::PopupWindowWidget> popup, QObject *parent) : QObject(parent), _popup(popup) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if ((key == Qt::Key_Escape || key == Qt::Key_Back) && _popup) {
                _popup->close();
                // Returning true ends the key's handling here, so the dialog itself doesn't also
                // act on it.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<ui_kit::PopupWindowWidget> _popup;
};

} // namespace

AddTableDialog TableUtils::buildAddTableDialog(const std::function<void()> &onConfirm)
{
    AddTableDialog out;
    auto *titleLabel = new QLabel(QString::fromUtf8(title));
    auto *content = new QWidget;
    content->setMinimumWidth(300);
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    out.columns = countField(QStringLiteral("3"), QStringLiteral("列"), QStringLiteral("请输入列"), 200);
    out.rows = countField(QStringLiteral("4"), QStringLiteral("行"), QStringLiteral("请输入行"), 1000);
    out.columns->setObjectName(QStringLiteral("columns"));
    out.rows->setObjectName(QStringLiteral("rows"));
    row->addWidget(new QLabel(QStringLiteral(" 列 ")));
    auto *colBox = new QHBoxLayout;
    colBox->setContentsMargins(10, 10, 10, 10);
    colBox->addWidget(out.columns);
    row->addLayout(colBox, 1);
    row->addWidget(new QLabel(QStringLiteral(" 行 ")));
    auto *rowBox = new QHBoxLayout;
    rowBox->setContentsMargins(10, 10, 0, 10);
    rowBox->addWidget(out.rows);
    row->addLayout(rowBox, 1);
    out.cancel = new QPushButton(QStringLiteral("取消"));
    out.confirm = new QPushButton(QStringLiteral("确定"));
    out.confirm->setDefault(true);
    ui_kit::styleDialogTitle(titleLabel);
    ui_kit::styleDialogButton(out.cancel, ui_kit::DialogButtonRole::secondary);
    ui_kit::styleDialogButton(out.confirm, ui_kit::DialogButtonRole::primary);
    ui_kit::CustomAlertDialogStyle style = ui_kit::CustomAlertDialogStyle::fromTheme();
    style.radius = 8;
    // The fields sit on the card: its colour behind the digits, its text colour for them.
    for (QLineEdit *field : {out.columns, out.rows}) {
        QPalette palette = field->palette();
        palette.setColor(QPalette::Base, style.background);
        palette.setColor(QPalette::Text, style.text);
        QColor hint = style.text;
        hint.setAlphaF(0.5f);
        palette.setColor(QPalette::PlaceholderText, hint);
        field->setPalette(palette);
    }
    out.dialog = new ui_kit::CustomAlertDialog(titleLabel, content, {out.cancel, out.confirm}, style);
    // Assistive tools find it by the title it shows, not the kit's generic one.
    out.dialog->card()->setAccessibleName(QString::fromUtf8(title));
    // With the dialog as context, these connections end when it is destroyed, and the callback
    // can't run after that.
    QObject::connect(out.confirm, &QPushButton::clicked, out.dialog, onConfirm);
    QObject::connect(out.columns, &QLineEdit::returnPressed, out.dialog, onConfirm);
    QObject::connect(out.rows, &QLineEdit::returnPressed, out.dialog, onConfirm);
    return out;
}

// Takes columns first but returns rows first: "3" and "4" give (4, 3). Empty text, non-digits and
// numbers too large for 64 bits fail the conversion, and zero or a negative count is refused too.
// No upper limit is checked.
std::optional<std::pair<qint64, qint64>> TableUtils::readSize(const QString &columns, const QString &rows)
{
    bool colsOk = false, rowsOk = false;
    const qint64 c = columns.toLongLong(&colsOk, 10);
    const qint64 r = rows.toLongLong(&rowsOk, 10);
    if (!colsOk || !rowsOk || c <= 0 || r <= 0)
        return std::nullopt;
    return std::make_pair(r, c);
}

QCoro::Task<void> TableUtils::showAddTableDialog(YsEditController &controller)
{
    QPointer<QWidget> context = controller.viewContext();
    if (!context)
        co_return;
    auto confirmed = std::make_shared<bool>(false);
    // The confirm callback is built before the popup exists, so it shares this holder, which is
    // filled once the popup is shown.
    auto popup = std::make_shared<QPointer<ui_kit::PopupWindowWidget>>();
    // The flag is set before closing because the closed handler reads it to tell confirming from
    // cancelling.
    const AddTableDialog dialog = buildAddTableDialog([confirmed, popup] {
        *confirmed = true;
        if (*popup)
            (*popup)->close();
    });
    *popup = ui_kit::showCustomAlertDialog(context, dialog.dialog);
    QPointer<ui_kit::PopupWindowWidget> shown = *popup;
    if (!shown)
        co_return;
    QObject::connect(dialog.cancel, &QPushButton::clicked, shown, [shown] {
        if (shown)
            shown->close();
    });
    dialog.dialog->installEventFilter(new EscapeCloser(shown, dialog.dialog));
    dialog.columns->setFocus();
    QPointer<QLineEdit> columns = dialog.columns, rows = dialog.rows;
    // Read the fields as the dialog closes; they go with it.
    auto size = std::make_shared<std::optional<std::pair<qint64, qint64>>>();
    // Connected before the wait below, so the size is stored by the time the coroutine goes on.
    // The result is shared, so the handler doesn't depend on the coroutine's own locals.
    QObject::connect(shown, &ui_kit::PopupWindowWidget::closed, shown, [confirmed, columns, rows, size] {
        if (*confirmed && columns && rows)
            *size = readSize(columns->text(), rows->text());
    });
    // Taken before suspending: the controller is held by reference and may be destroyed while the
    // dialog is open.
    const std::weak_ptr<int> alive = controller.lifetime();
    // A popup that has already closed won't signal again, so waiting for it would never end.
    if (!shown->isClosed())
        co_await base::nextSignal(shown.data(), &ui_kit::PopupWindowWidget::closed);
    // Nothing may touch the controller after the wait until this check has passed.
    if (!context || alive.expired())
        co_return;
    // Confirmed or not, the keys go back to the document.
    controller.requestFocus();
    // Empty after cancelling, and also after confirming counts that readSize refused, such as 0
    // columns.
    if (!*size)
        co_return;
    // Rows go first: the starting values of 3 columns and 4 rows arrive as addTable(4, 3).
    controller.addTable((*size)->first, (*size)->second);
}

} // namespace editor
