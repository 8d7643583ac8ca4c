#pragma once

#include "app/widgets/dialog/desktop_dialog_frame.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QPushButton;

namespace tavrio {

class DesktopDialogHost;
class DocFormField;

// Retitles a folder: one name field filled with its title. "确定" and Enter
// end with the text as typed once it is not empty (blanks pass), "取消" with none.
class MobileEditGroupDialog final : public DesktopDialogFrame
{
    Q_OBJECT

public:
    static constexpr int kContentWidth = 400;

    MobileEditGroupDialog(const QString &title, int contentWidth, QWidget *parent = nullptr);

    DocFormField *nameField() const { return _name; }
    QPushButton *cancelButton() const { return _cancel; }
    QPushButton *confirmButton() const { return _confirm; }

    // The field width a phone window leaves: the dialog's 400, or less so it
    // fits between the host's margins.
    static int contentWidthFor(QWidget *context);
    static DesktopDialogHost *createHost(QWidget *context, const QString &title);
    static QCoro::Task<std::optional<QString>> show(QWidget *context, QString title);

Q_SIGNALS:
    void confirmed(const QString &text);

private:
    struct Parts
    {
        DocFormField *name;
        QPushButton *cancel;
        QPushButton *confirm;
    };
    static Parts makeParts(int contentWidth);
    MobileEditGroupDialog(Parts parts, int contentWidth, QWidget *parent);
    void submit();

    DocFormField *_name;
    QPushButton *_cancel;
    QPushButton *_confirm;
};

} // namespace tavrio
