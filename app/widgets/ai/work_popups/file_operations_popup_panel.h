#pragma once

#include "app/widgets/ai/work_popups/file_operation_item.h"

#include <QWidget>

namespace tavrio {

// The raised card over the file-operations chip: header with count and
// refresh, the operations or an empty state, and "清空记录".
class FileOperationsPopupPanel final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("文件操作");
    static inline const QString kEmpty = QStringLiteral("暂无文件操作记录");
    static inline const QString kClear = QStringLiteral("清空记录");
    static inline const QString kRefresh = QStringLiteral("刷新");
    // Room around the card for its shadow; the card's own edges lie this far inside.
    static constexpr int kShadowMargin = 8;

    FileOperationsPopupPanel(QList<FileOperationItem> operations, int maxHeight, QWidget *parent = nullptr);

Q_SIGNALS:
    void clearRequested();
    void refreshRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tavrio
