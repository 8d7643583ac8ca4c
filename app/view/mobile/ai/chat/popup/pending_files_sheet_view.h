/*
 * Keeps lasting close, add and clear buttons around a list that is recreated from the controller's
 * files. build() sets the buttons up and ends with rebuild(), which later refreshes call again on
 * their own. Pointers from rows() therefore hold only until the next refresh, while the button
 * pointers are null before build() and stay the same after it.
 */
#pragma once

#include "app/view/mobile/ai/chat/popup/chat_popup_sheet_view.h"
#include "app/view/mobile/ai/chat/popup/pending_files_sheet_controller.h"

#include <QList>

class QAbstractButton;

namespace tavrio::mobile {

class PendingFileRow;

// The files waiting for the next message, with remove, add and clear; it
// closes itself once the list is empty.
class PendingFilesSheetView final : public ChatPopupSheetView<PendingFilesSheetController>
{
    Q_OBJECT

public:
    static constexpr double kMaxShare = 0.9;
    static constexpr double kListShare = 0.42;
    static inline const QString kTitleSuffix = QStringLiteral("个待发送文件");
    static inline const QString kAdd = QStringLiteral("添加文件");
    static inline const QString kClear = QStringLiteral("清空全部");

    explicit PendingFilesSheetView(PendingFilesSheetController *controller, QWidget *parent = nullptr);

    const QList<PendingFileRow *> &rows() const { return _rows; }
    QAbstractButton *addButton() const { return _add; }
    QAbstractButton *clearButton() const { return _clear; }
    QAbstractButton *closeButton() const { return _close; }

protected:
    void build() override;
    void rebuild() override;

private:
    // One per pending file, in the controller's order.
    QList<PendingFileRow *> _rows;
    QAbstractButton *_add = nullptr;
    QAbstractButton *_clear = nullptr;
    QAbstractButton *_close = nullptr;
};

} // namespace tavrio::mobile
