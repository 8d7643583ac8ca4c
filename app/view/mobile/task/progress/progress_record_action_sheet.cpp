/*
 * Offers the two actions for a record and returns the chosen one as a key. A row click emits
 * chosen, createHost turns that into the host's result, and show() awaits it and converts it to a
 * string. Closing the frame dismisses the host instead.
 */
#include "app/view/mobile/task/progress/progress_record_action_sheet.h"

#include "app/view/mobile/task/progress/progress_action_row.h"
#include "app/view/mobile/task/progress/progress_texts.h"
#include "app/widgets/dialog/bottom_sheet_host.h"

#include <QVBoxLayout>

namespace tavrio {

namespace texts = progress_texts;

ProgressRecordActionSheet::ProgressRecordActionSheet(QWidget *parent) : ProgressSheetFrame(texts::kActionsTitle, parent)
{
    setObjectName(QStringLiteral("progressRecordActionSheet"));
    _edit = new ProgressActionRow(QStringLiteral("timer"), texts::kEditTime, false);
    _delete = new ProgressActionRow(QStringLiteral("delete"), texts::kDelete, true);
    connect(_edit, &QAbstractButton::clicked, this, [this] { Q_EMIT chosen(texts::kEditKey); });
    connect(_delete, &QAbstractButton::clicked, this, [this] { Q_EMIT chosen(texts::kDeleteKey); });
    body()->addWidget(_edit);
    body()->addWidget(_delete);
}

// Wires the sheet to its host, apart from show(), so that a host can be had without awaiting it.
// The host is the context of both connections, so they end with it.
BottomSheetHost *ProgressRecordActionSheet::createHost(QWidget *context, ProgressRecordActionSheet *sheet)
{
    auto *host = BottomSheetHost::fitting(context, sheet, 0.76);
    connect(sheet, &ProgressSheetFrame::closeRequested, host, &DesktopDialogHost::dismiss);
    connect(sheet, &ProgressRecordActionSheet::chosen, host, [host](const QString &key) { host->closeWith(key); });
    return host;
}

QCoro::Task<std::optional<QString>> ProgressRecordActionSheet::show(QWidget *context)
{
    const auto result = co_await showDesktopDialog(createHost(context, new ProgressRecordActionSheet));
    // No result means that no action was chosen; the caller gets nullopt and not an empty key.
    if (!result)
        co_return std::nullopt;
    co_return result->toString();
}

} // namespace tavrio
