#pragma once

#include <QColor>
#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class QPlainTextEdit;
class QPushButton;
class QScrollArea;

namespace editor {

struct FormulaTexts
{
    static inline const QString title = QStringLiteral("输入公式");
    static inline const QString hint = QStringLiteral("请输入公式");
    static inline const QString error = QStringLiteral("error.");
    static inline const QString cancel = QStringLiteral("取消");
    static inline const QString ok = QStringLiteral("确定");
};

// What a confirmed dialog answers: the text as typed (none when nothing
// was typed) and the size of the last rendering that parsed.
struct FormulaResult
{
    std::optional<QString> formula;
    double width = 30;
    double height = 30;
    bool ok = true;
};

class FormulaPreview;

// A TeX formula field with a live rendering below it; the strip follows
// the rendering's height within 30..200 one frame later and scrolls
// sideways for wide formulas. The keyboard confirms it too: Tab leaves the
// field for 取消 and 确定, Ctrl+Return confirms from the field.
class FormulaWidget final : public QDialog
{
    Q_OBJECT

public:
    using Done = std::function<void(std::optional<FormulaResult>)>;

    FormulaWidget(const std::optional<QString> &title, const std::optional<QString> &formula, QColor textColor,
                  QWidget *parent = nullptr);
    ~FormulaWidget() override;

    // Shows the dialog over the context and returns at once; `done` gets
    // the result when confirmed, none when cancelled.
    static FormulaWidget *ask(QWidget *context, const std::optional<QString> &title,
                               const std::optional<QString> &formula, QColor textColor, Done done);

    FormulaResult result() const;
    QPlainTextEdit *field() const { return _field; }
    QPushButton *okButton() const { return _ok; }
    QPushButton *cancelButton() const { return _cancel; }
    double previewHeight() const { return _previewHeight; }
    // Whether the strip shows the "error." text.
    bool showsError() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    // Ctrl+Return in the field confirms: a plain Return is its line break.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuildPreview();

    std::optional<QString> _formula;
    double _width = 30;
    double _height = 30;
    double _previewHeight = 30;
    QColor _textColor;
    QPlainTextEdit *_field = nullptr;
    QScrollArea *_strip = nullptr;
    FormulaPreview *_preview = nullptr;
    QPushButton *_ok = nullptr;
    QPushButton *_cancel = nullptr;
};

} // namespace editor
