#pragma once

#include <QWidget>

#include <functional>

class QLineEdit;
class QPlainTextEdit;

namespace tavrio::mobile {

// What the caller hands a phone InlineEditableText.
struct InlineEditableTextOptions
{
    QString value; // "" for a missing value
    int maxLines = 1;
    QString hintText;
    std::function<void(const QString &)> onSave; // the trimmed text, only when it changed
};

// The phone's copy of the project detail's click-to-edit text, coloured by
// the phone's colour scheme: a soft box with the value and a pencil that a
// tap turns into a field. Enter (on every line count), focus loss and the
// control's removal end the edit; a changed text goes to onSave once.
class InlineEditableText final : public QWidget
{
    Q_OBJECT

public:
    explicit InlineEditableText(InlineEditableTextOptions options, QWidget *parent = nullptr);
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
    int boxHeight(int width) const;

    InlineEditableTextOptions _options;
    bool _editing = false;
    QString _startText;
    QLineEdit *_line = nullptr;
    QPlainTextEdit *_area = nullptr;
};

} // namespace tavrio::mobile
