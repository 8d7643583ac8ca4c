#pragma once

#include "app/theme/desktop_layout_tokens.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QVariantAnimation;

namespace tavrio {

class DesktopIconButton;

// What the caller hands an InlineEditField; the control never changes it.
struct InlineEditFieldOptions
{
    QString label;
    QString value;                      // "" for a missing value
    std::optional<TextStyle> textStyle; // none: the body text
    std::optional<QString> placeholder;
    int maxLines = 1;
    std::function<void(const QString &)> onSave; // the trimmed text, only when it changed
    std::function<void()> onEditEnd;             // after every finished edit
};

// A text value shown as plain text that turns into a field on a click. It
// stores nothing: the caller writes the saved text and shows it again with
// setValue. Leaving the field (Enter on one line, the check mark, focus loss)
// always saves; there is no cancel.
class InlineEditField final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kEmptyText = QStringLiteral("点击编辑");
    static inline const QString kHintPrefix = QStringLiteral("输入");
    static inline const QString kSaveTooltip = QStringLiteral("保存");

    explicit InlineEditField(InlineEditFieldOptions options, QWidget *parent = nullptr);
    ~InlineEditField() override;

    // The caller shows the control again; an edit in progress keeps its text.
    void setValue(const QString &value);
    // A caller's own style after a theme change.
    void setTextStyle(const TextStyle &style);
    const QString &value() const { return _options.value; }
    bool isEditing() const { return _editing; }
    bool isHovered() const { return _hovered; }
    bool isMultiLine() const { return _options.maxLines > 1; }
    // What display mode shows, and the field's hint in edit mode.
    QString displayText() const;
    QString hintText() const;
    QString editorText() const;
    QWidget *editor() const;
    DesktopIconButton *saveButton() const { return _check; }

    void startEditing();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void save();
    void showMode();
    TextStyle textStyle() const;
    int lineHeight() const;
    int displayHeight(int width) const;
    int editorHeight() const;

    InlineEditFieldOptions _options;
    bool _editing = false;
    bool _hovered = false;
    double _hoverLevel = 0;
    QWidget *_editRow = nullptr;
    QLineEdit *_line = nullptr;
    QPlainTextEdit *_area = nullptr;
    DesktopIconButton *_check = nullptr;
    QVariantAnimation *_fade = nullptr;
};

} // namespace tavrio
