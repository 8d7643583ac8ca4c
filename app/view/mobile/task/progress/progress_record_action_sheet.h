/*
 * Declares the sheet that asks what to do with a record; show() is the awaitable way in, and the
 * chosen signal carries the answer from the rows to the host.
 */
#pragma once

#include "app/view/mobile/task/progress/progress_sheet_frame.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrio {

class BottomSheetHost;
class ProgressActionRow;

// "记录操作": "修改耗时" answers "edit", "删除记录" answers "delete".
class ProgressRecordActionSheet final : public ProgressSheetFrame
{
    Q_OBJECT

public:
    explicit ProgressRecordActionSheet(QWidget *parent = nullptr);

    ProgressActionRow *editRow() const { return _edit; }
    ProgressActionRow *deleteRow() const { return _delete; }

    static BottomSheetHost *createHost(QWidget *context, ProgressRecordActionSheet *sheet);
    // Gives the key of the tapped row, or nullopt if the sheet closed without one.
    static QCoro::Task<std::optional<QString>> show(QWidget *context);

Q_SIGNALS:
    void chosen(const QString &key);

private:
    ProgressActionRow *_edit;
    ProgressActionRow *_delete;
};

} // namespace tavrio
