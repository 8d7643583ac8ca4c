#pragma once

#include <QWidget>

class QAbstractButton;

namespace tavrio {

class DesktopDialogHost;

// "确认删除": a warning in the error colour, the space's name in the text,
// "取消" beside the error-coloured "删除".
class MobileSpaceDeleteDialog final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("确认删除");
    static inline const QString kCancel = QStringLiteral("取消");
    static inline const QString kDelete = QStringLiteral("删除");

    explicit MobileSpaceDeleteDialog(const QString &name, QWidget *parent = nullptr);

    static QString textFor(const QString &name);
    QAbstractButton *cancelButton() const { return _cancel; }
    QAbstractButton *deleteButton() const { return _delete; }

    // Ends with true on "删除", with none otherwise.
    static DesktopDialogHost *createHost(QWidget *context, const QString &name);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QAbstractButton *_cancel;
    QAbstractButton *_delete;
};

} // namespace tavrio
