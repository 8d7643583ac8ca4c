/*
 * Declares a sheet widget that holds a list of file operations and swaps it for whatever two
 * supplied coroutine actions return. Choosing a tab only filters that list, while refreshing and
 * clearing replace it.
 */
#pragma once

#include "app/widgets/ai/work_popups/file_operation_item.h"

#include <qcoro/qcorotask.h>

#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace tavrio {

class CountTabButton;

// The mobile list of an employee's file operations, with tabs by kind, a
// refresh control and "清空记录". It shows its own copy of the list.
class FileOperationsBottomSheet final : public QWidget
{
    Q_OBJECT

public:
    using Action = std::function<QCoro::Task<QList<FileOperationItem>>()>;
    static constexpr double kHeightShare = 0.65;
    static inline const QString kTitle = QStringLiteral("文件操作");
    static inline const QString kEmpty = QStringLiteral("暂无文件操作记录");
    static inline const QString kClear = QStringLiteral("清空记录");

    FileOperationsBottomSheet(QList<FileOperationItem> operations, Action refresh, Action clear,
                              QWidget *parent = nullptr);

    const QList<FileOperationItem> &operations() const { return _operations; }
    QList<FileOperationItem> filteredOperations() const;
    int currentTab() const { return _tab; }
    void selectTab(int index);
    bool isRefreshing() const { return _refreshing; }
    bool isClearing() const { return _clearing; }

    QCoro::Task<void> refreshOperations();
    QCoro::Task<void> clearOperations();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Call it after any change to the list, the tab or the flags; nothing else brings the body up
    // to date.
    void rebuild();

    QList<FileOperationItem> _operations;
    Action _refresh;
    Action _clear;
    // From 0 to 3, kept in range by selectTab(), since it indexes the table of kinds.
    int _tab = 0;
    bool _refreshing = false;
    bool _clearing = false;
    QList<CountTabButton *> _tabs;
    QWidget *_refreshControl = nullptr;
    // Replaced on every rebuild, so pointers to widgets inside it must not be kept.
    QWidget *_body = nullptr;
    QVBoxLayout *_column = nullptr;
};

} // namespace tavrio
