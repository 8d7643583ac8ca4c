#pragma once

#include "app/view/mobile/doc/create/mobile_create_doc_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

namespace tavrio {

class MobileFilledButton;
class MobileOutlinedButton;
class MobilePrimaryIconButton;
class MobileTopBar;
class WrapLayout;

// "创建文档仓库": a full-screen page over the documents tab with the title,
// the description and the repository tags. It answers true once a
// repository was stored, nothing on cancel or back.
class MobileCreateDocPage final : public ui_kit::MvcView<MobileCreateDocController>
{
    Q_OBJECT

public:
    explicit MobileCreateDocPage(MobileCreateDocController *controller, QWidget *parent = nullptr);
    ~MobileCreateDocPage() override;

    // Pushes a new page over `context`; `done` hears whether a repository was made.
    static MobileCreateDocPage *push(QWidget *context, std::function<void(bool)> done);

    MobileTopBar *bar() const { return _bar; }
    QLineEdit *titleField() const { return _title; }
    QPlainTextEdit *descriptionField() const { return _description; }
    QLabel *titleError() const { return _titleError; }
    MobilePrimaryIconButton *tagButton() const { return _tagButton; }
    QWidget *tagArea() const { return _tagArea; }
    QList<QAbstractButton *> tagPills() const;
    QLabel *tagHint() const { return _tagHint; }
    QAbstractButton *cancelButton() const;
    QAbstractButton *createButton() const;

    void showTagSheet();
    // "创建": validates, stores and, when stored, closes with true.
    void submit();

Q_SIGNALS:
    void closed(bool created);

protected:
    void build() override;
    void rebuild() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void finish(bool created);
    void styleFields(bool invalid);

    MobileTopBar *_bar = nullptr;
    QLineEdit *_title = nullptr;
    QPlainTextEdit *_description = nullptr;
    QLabel *_titleError = nullptr;
    MobilePrimaryIconButton *_tagButton = nullptr;
    QWidget *_tagArea = nullptr;
    QWidget *_pillBox = nullptr;
    WrapLayout *_pills = nullptr;
    QLabel *_tagHint = nullptr;
    MobileOutlinedButton *_cancel = nullptr;
    MobileFilledButton *_create = nullptr;
    bool _finished = false;
    bool _submitting = false;
};

} // namespace tavrio
