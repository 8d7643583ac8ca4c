#pragma once

#include "app/widgets/ai/work_popups/file_operation_item.h"

#include <QAbstractButton>

namespace tavrio {

// One recorded file operation; a click copies its full path.
class FileOperationTile final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit FileOperationTile(FileOperationItem item, QWidget *parent = nullptr);
    const FileOperationItem &item() const { return _item; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    FileOperationItem _item;
};

} // namespace tavrio
