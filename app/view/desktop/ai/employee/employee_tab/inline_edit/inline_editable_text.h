#pragma once

#include "app/theme/token_style.h"

#include <QColor>
#include <QFont>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QPlainTextEdit;

namespace tavrio {

class DesktopLayoutTokens;

// What the caller hands an InlineEditableText.
struct InlineEditableTextOptions
{
    QString value; // "" for a missing value
    int maxLines = 1;
    QString hintText;
    std::function<void(const QString &)> onSave; // the trimmed text, only when it changed
};

// The box's look: the desktop tokens', or a scheme of the caller's.
struct InlineEditableTextStyle
{
    // The field's palette while editing, for a scheme the standard field style does not follow.
    struct FieldColours
    {
        QColor base;
        QColor text;
        QColor placeholder;
        QColor highlight;
        QColor highlightedText;
    };

    QFont font;
    QColor fill;
    QColor outline;
    QColor focusedOutline;
    QColor text;
    QColor hint; // the hint shown for a missing value
    QColor pencil;
    std::optional<FieldColours> field; // none: the standard style's field
    int pencilSize = 14;
    double radius = 8;

    Rederive<InlineEditableTextStyle> rederive{};

    static InlineEditableTextStyle fromTokens(const DesktopLayoutTokens &tokens);
    static InlineEditableTextStyle fromTheme();
};

// A soft box with a text value and a pencil that turns into a field on a
// click or a tap. Enter (on every line count), focus loss and the control's
// removal end the edit; a changed text goes to onSave once.
class InlineEditableText final : public QWidget
{
    Q_OBJECT

public:
    explicit InlineEditableText(InlineEditableTextOptions options,
                                const InlineEditableTextStyle &style = InlineEditableTextStyle::fromTheme(),
                                QWidget *parent = nullptr);
    ~InlineEditableText() override;

    // The caller shows the control again; the text being edited stays.
    void setValue(const QString &value);
    const QString &value() const { return _options.value; }
    bool isEditing() const { return _editing; }
    QString editorText() const;
    QWidget *editor() const;
    // What display mode shows.
    QString displayText() const;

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
    void keyPressEvent(QKeyEvent *event) override;

private:
    void save();
    void setEditorText(const QString &text);
    void showMode();
    void restyle();
    int lineStep() const;
    double textWidth(int width) const;
    int boxHeight(int width) const;

    InlineEditableTextOptions _options;
    InlineEditableTextStyle _style;
    bool _editing = false;
    QString _startText;
    QLineEdit *_line = nullptr;
    QPlainTextEdit *_area = nullptr;
};

} // namespace tavrio
