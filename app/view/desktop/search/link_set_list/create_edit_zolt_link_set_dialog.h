/*
 * Declares the form dialog for link sets, which edits texts held by its controller and reports
 * success through saved. show is the short way in: it awaits the host made by createHost. The
 * links from saved and cancel to closing are made in createHost, so a dialog constructed directly
 * needs its own.
 */
#pragma once

#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "cloud_client/src/protocol/link_records.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QPushButton;

namespace tavrio {

class CreateEditZoltLinkSetController;
class DesktopDialogHost;
class DocFormField;

// The form that creates a link set or edits its title and introduction.
class CreateEditZoltLinkSetDialog final : public DesktopDialogFrame
{
    Q_OBJECT

public:
    static inline const QString kCreateTitle = QStringLiteral("创建新澜序链");
    static inline const QString kEditTitle = QStringLiteral("编辑澜序链");
    static inline const QString kTitleLabel = QStringLiteral("标题");
    // Serves twice: as the title field's second text and as the message given to its check for
    // emptiness.
    static inline const QString kTitleEmpty = QStringLiteral("请输入标题");
    static inline const QString kIntroLabel = QStringLiteral("简介（可选）");
    static inline const QString kCancel = QStringLiteral("取消");
    static inline const QString kCreate = QStringLiteral("创建");
    static inline const QString kUpdate = QStringLiteral("更新");
    static constexpr int kWidth = 500;

    // Takes the controller as its child.
    explicit CreateEditZoltLinkSetDialog(CreateEditZoltLinkSetController *controller, QWidget *parent = nullptr);

    CreateEditZoltLinkSetController *controller() const { return _controller; }
    DocFormField *titleField() const { return _title; }
    DocFormField *introField() const { return _intro; }
    QPushButton *confirmButton() const { return _confirm; }
    QPushButton *cancelButton() const { return _cancel; }

    // The host the form is shown in: it closes with true once saved.
    static DesktopDialogHost *createHost(QWidget *context, std::optional<cloud_client::ZoltLinkSet> linkSet);
    // True when the set was saved.
    static QCoro::Task<bool> show(QWidget *context, std::optional<cloud_client::ZoltLinkSet> linkSet = std::nullopt);

Q_SIGNALS:
    // Emitted when the save ends without an exception.
    void saved();

private:
    // Carries the widgets from makeParts to both the base constructor and the members, which must
    // point to the same objects.
    struct Parts
    {
        QWidget *body;
        DocFormField *title;
        DocFormField *intro;
        QPushButton *cancel;
        QPushButton *confirm;
    };
    static Parts makeParts(bool edit);
    CreateEditZoltLinkSetDialog(CreateEditZoltLinkSetController *controller, Parts parts, QWidget *parent);
    QCoro::Task<void> submit();

    CreateEditZoltLinkSetController *_controller;
    DocFormField *_title;
    DocFormField *_intro;
    QPushButton *_cancel;
    QPushButton *_confirm;
    // True from an accepted submit until its outcome is known; submit returns at once meanwhile.
    bool _saving = false;
};

} // namespace tavrio
