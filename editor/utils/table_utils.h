#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <utility>

class QLineEdit;
class QPushButton;

namespace ui_kit {
class CustomAlertDialog;
}

namespace editor {

class YsEditController;

// The add-table dialog: two count fields, 3 columns and 4 rows to start.
struct AddTableDialog
{
    ui_kit::CustomAlertDialog *dialog = nullptr;
    QLineEdit *columns = nullptr;
    QLineEdit *rows = nullptr;
    QPushButton *cancel = nullptr;
    QPushButton *confirm = nullptr;
};

struct TableUtils
{
    static constexpr const char *title = "插入表格";
    // `onConfirm` runs when either field is submitted or "确定" is pressed.
    static AddTableDialog buildAddTableDialog(const std::function<void()> &onConfirm);
    // Rows and columns read from the fields when both are whole numbers
    // above 0; none otherwise.
    static std::optional<std::pair<qint64, qint64>> readSize(const QString &columns, const QString &rows);
    // Asks for a size over the controller's view and inserts the table at
    // the caret when the user confirmed; completes when the dialog closed.
    static QCoro::Task<void> showAddTableDialog(YsEditController &controller);
};

} // namespace editor
