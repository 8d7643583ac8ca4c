#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace tavrio {

class TaskFieldFrame;

// A labelled text field of the task dialogs: one line, or a text area of a
// fixed number of lines, in the task field decoration.
class TaskTextField final : public QWidget
{
    Q_OBJECT

public:
    TaskTextField(const QString &label, const QString &hint, int lines = 1, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    QLineEdit *lineEdit() const { return _line; }
    QPlainTextEdit *textArea() const { return _area; }
    QWidget *editor() const;
    QLabel *label() const { return _label; }

Q_SIGNALS:
    void textChanged(const QString &text);

private:
    QLabel *_label;
    QLineEdit *_line = nullptr;
    QPlainTextEdit *_area = nullptr;
};

// A small bold muted caption, as the dialogs put over a field or a section.
QLabel *taskFieldCaption(const QString &text, QWidget *parent);

} // namespace tavrio
