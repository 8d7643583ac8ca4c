#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class QLineEdit;
class QPalette;
class QPushButton;

namespace editor {

// The editor dialogs' fields and buttons in the kit's theme colours.
QPalette editorDialogPalette();

struct LinkDialogTexts
{
    static inline const QString addTitle = QStringLiteral("添加链接");
    static inline const QString editTitle = QStringLiteral("编辑链接");
    static inline const QString textHint = QStringLiteral("请输入链接文字");
    static inline const QString urlHint = QStringLiteral("http://");
    static inline const QString cancel = QStringLiteral("取消");
    static inline const QString ok = QStringLiteral("确定");
};

struct LinkDialogOptions
{
    QString title = LinkDialogTexts::addTitle;
    QString text;
    QString url;
    QString textHint = LinkDialogTexts::textHint;
    QString urlHint = LinkDialogTexts::urlHint;
    bool focusUrl = false;
    // Space above the link-text field.
    int textTop = 0;
    int width = 320;
};

struct LinkDialogResult
{
    QString text;
    QString url;
};

// The link text and URL fields with cancel and confirm; Enter in either
// field confirms. A tap beside the dialog does not close it.
class LinkDialog final : public QDialog
{
    Q_OBJECT

public:
    using Done = std::function<void(std::optional<LinkDialogResult>)>;

    explicit LinkDialog(const LinkDialogOptions &options, QWidget *parent = nullptr);
    ~LinkDialog() override;

    // Shows the dialog over the context and returns at once; `done` gets
    // the fields when confirmed, none when cancelled.
    static LinkDialog *ask(QWidget *context, const LinkDialogOptions &options, Done done);

    QLineEdit *textField() const { return _text; }
    QLineEdit *urlField() const { return _url; }
    QPushButton *okButton() const { return _ok; }
    QPushButton *cancelButton() const { return _cancel; }
    LinkDialogResult result() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLineEdit *_text = nullptr;
    QLineEdit *_url = nullptr;
    QPushButton *_ok = nullptr;
    QPushButton *_cancel = nullptr;
};

} // namespace editor
