/*
 * Declares the profile form as a view over its controller: build() creates the widgets once,
 * rebuild() refreshes what depends on the controller's state, and save() runs the save and leaves
 * the page. The text being edited lives in the controller, and the widgets mirror it.
 */
#pragma once

#include "app/view/mobile/user/edit_profile/mobile_edit_profile_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

class QPlainTextEdit;

namespace tavrio {

class MobileAccountField;
class MobileLinkButton;
class MobileText;
class MobileTopBar;

// The profile page: nickname and signature with their counters, "保存" in the bar.
class MobileEditProfilePage final : public ui_kit::MvcView<MobileEditProfileController>
{
    Q_OBJECT

public:
    // The title and the two field labels also serve as accessible names, so changing one changes
    // what a screen reader announces.
    static inline const QString kTitle = QStringLiteral("编辑资料");
    static inline const QString kSave = QStringLiteral("保存");
    static inline const QString kNickname = QStringLiteral("昵称");
    static inline const QString kNicknameHint = QStringLiteral("请输入昵称");
    static inline const QString kSignature = QStringLiteral("个性签名");
    static inline const QString kSignatureHint = QStringLiteral("介绍一下自己");

    explicit MobileEditProfilePage(MobileEditProfileController *controller, QWidget *parent = nullptr);

    MobileTopBar *topBar() const { return _bar; }
    MobileLinkButton *saveButton() const { return _save; }
    MobileAccountField *nicknameField() const { return _nickname; }
    QPlainTextEdit *signatureField() const { return _signature; }
    MobileText *nicknameCounter() const { return _nicknameCount; }
    MobileText *signatureCounter() const { return _signatureCount; }
    MobileText *nicknameError() const { return _nicknameError; }
    MobileText *signatureError() const { return _signatureError; }

    // Completes after the controller's save has ended, whether or not the page was left.
    QCoro::Task<void> save();

protected:
    void build() override;
    // Touches counters, errors and the save button, not the inputs, so it can run on every
    // keystroke.
    void rebuild() override;

private:
    // The way from controller to inputs; the handlers connected in build() go the other way.
    void fillFields();

    // Null until build() has run.
    MobileTopBar *_bar = nullptr;
    MobileLinkButton *_save = nullptr;
    MobileAccountField *_nickname = nullptr;
    QPlainTextEdit *_signature = nullptr;
    MobileText *_nicknameCount = nullptr;
    MobileText *_signatureCount = nullptr;
    MobileText *_nicknameError = nullptr;
    MobileText *_signatureError = nullptr;
};

} // namespace tavrio
