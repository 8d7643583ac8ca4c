#pragma once

#include "app/widgets/file_picker/file_picker_style.h"

#include <QWidget>

namespace tavrio {

// The desktop list's column titles: "名称", "大小" and "修改时间" over the rows.
class FileListColumnHeader final : public QWidget
{
    Q_OBJECT

public:
    explicit FileListColumnHeader(FilePickerStyle style, QWidget *parent = nullptr);

    static QStringList titles();
    // Where each title is drawn, in title order.
    QRect titleRect(int index) const;
    QSize sizeHint() const override { return {600, 28}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    FilePickerStyle _style;
};

} // namespace tavrio
