#pragma once

#include "app/widgets/dialog/desktop_dialog_frame.h"

#include <qcoro/qcorotask.h>

#include <functional>

class QPushButton;

namespace tavrio {

class DesktopDialogHost;
class DocRepoForm;
class DocRepoFormController;

// What the create and edit repository dialogs share: the frame, the form, "取消" and
// the confirming button, which validates, waits for the save and emits `saved`.
class DocRepoDialog : public DesktopDialogFrame
{
    Q_OBJECT

public:
    static inline const QString kCancel = QStringLiteral("取消");
    static constexpr int kWidth = 500;

    struct Texts
    {
        QString title;
        QString icon;
        QString titleLabel;
        QString titleEmpty;
        QString descriptionLabel;
        QString confirm;
    };
    // True once stored.
    using Save = std::function<QCoro::Task<bool>()>;

    DocRepoForm *form() const { return _form; }
    QPushButton *cancelButton() const { return _cancel; }
    QPushButton *confirmButton() const { return _confirm; }

signals:
    void saved();

protected:
    DocRepoDialog(DocRepoFormController *controller, const Texts &texts, Save save, QWidget *parent);
    // The modal host over `context`; it owns the dialog and `controller`.
    static DesktopDialogHost *hostFor(QWidget *context, DocRepoDialog *dialog, QObject *controller);

private:
    struct Parts
    {
        DocRepoForm *form;
        QPushButton *cancel;
        QPushButton *confirm;
    };
    static Parts makeParts(DocRepoFormController *controller, const Texts &texts);
    DocRepoDialog(const Texts &texts, Save save, Parts parts, QWidget *parent);
    QCoro::Task<void> submit();

    Save _save;
    DocRepoForm *_form;
    QPushButton *_cancel;
    QPushButton *_confirm;
    bool _saving = false;
};

} // namespace tavrio
