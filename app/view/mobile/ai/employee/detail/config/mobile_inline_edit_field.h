#pragma once

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/employee/employee_tab/inline_edit/inline_text_layout.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QPlainTextEdit;

namespace tavrio {
class MobileIconButton;
}

namespace tavrio::mobile {

struct InlineEditFieldOptions
{
    QString label;
    QString value;
    std::optional<TextStyle> textStyle;
    std::optional<QString> placeholder;
    int maxLines = 1;
    std::function<void(const QString &)> onSave; // the trimmed text, only when it changed
    std::function<void()> onEditEnd;             // after every finished edit
};

// The phone's click-to-edit text: the value with its pencil always beside it
// (a touch screen has no hover), in a tinted box when filled and a lightly
// outlined one while empty, and a tap (touch or click) that turns it into a
// field with a check mark. Leaving the field saves.
class InlineEditField final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kEmptyText = QStringLiteral("点击编辑");
    static inline const QString kHintPrefix = QStringLiteral("输入");
    static inline const QString kSaveTooltip = QStringLiteral("保存");

    explicit InlineEditField(InlineEditFieldOptions options, QWidget *parent = nullptr);
    ~InlineEditField() override;

    void setValue(const QString &value);
    const QString &value() const { return _options.value; }
    bool isEditing() const { return _editing; }
    bool isMultiLine() const { return _options.maxLines > 1; }
    bool showsOutline() const { return !_editing && _options.value.isEmpty(); }
    QString displayText() const;
    QString hintText() const;
    QString editorText() const;
    QWidget *editor() const;
    MobileIconButton *saveButton() const { return _check; }
    // Where the pencil is drawn in display mode, in this control's coordinates.
    QRectF pencilRect() const;

    void startEditing();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void save();
    void showMode();
    TextStyle textStyle() const;
    int lineHeight() const;
    // What display mode draws: one elided line, or every wrapped line of a multi-line field.
    QList<inline_text_layout::Line> shownLines(int width) const;
    double textTop() const;
    int editorHeight() const;
    int displayHeight(int width) const;
    double textWidth(int width) const;

    InlineEditFieldOptions _options;
    bool _editing = false;
    QWidget *_editRow = nullptr;
    QLineEdit *_line = nullptr;
    QPlainTextEdit *_area = nullptr;
    MobileIconButton *_check = nullptr;
};

} // namespace tavrio::mobile
