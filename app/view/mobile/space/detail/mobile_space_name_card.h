#pragma once

#include <QWidget>

#include <functional>

class QAbstractButton;
class QLineEdit;

namespace tavrio {

// The space's name: a tile that starts editing on a tap, or, while editing,
// the field with "取消" and "保存".
class MobileSpaceNameCard final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kLabel = QStringLiteral("空间名称");
    static inline const QString kHint = QStringLiteral("请输入空间名称");
    static inline const QString kCancel = QStringLiteral("取消");
    static inline const QString kSave = QStringLiteral("保存");

    struct Actions
    {
        std::function<void()> startEditing;
        std::function<void(const QString &)> edited;
        std::function<void()> cancel;
        std::function<void()> save;
    };

    MobileSpaceNameCard(const QString &name, bool editing, Actions actions, QWidget *parent = nullptr);

    QLineEdit *field() const { return _field; }
    QAbstractButton *tile() const { return _tile; }
    QAbstractButton *cancelButton() const { return _cancel; }
    QAbstractButton *saveButton() const { return _save; }

private:
    QLineEdit *_field = nullptr;
    QAbstractButton *_tile = nullptr;
    QAbstractButton *_cancel = nullptr;
    QAbstractButton *_save = nullptr;
};

} // namespace tavrio
