#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tavrio {

// A labelled text field of the document dialogs, one line or a text area, with the
// message it shows under itself when the form refuses its text.
class DocFormField final : public QWidget
{
    Q_OBJECT

public:
    DocFormField(const QString &label, const QString &hint, int lines = 1, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    QLineEdit *lineEdit() const { return _line; }
    QPlainTextEdit *textArea() const { return _area; }
    QWidget *editor() const;
    QLabel *errorLabel() const { return _error; }
    // Shows `message` and answers false for an empty text; blanks count as text.
    bool validateNotEmpty(const QString &message);

private:
    QLineEdit *_line = nullptr;
    QPlainTextEdit *_area = nullptr;
    QLabel *_error;
};

// A dialog action button in the primary or secondary style.
QPushButton *docDialogButton(const QString &text, bool primary, QWidget *parent = nullptr);

} // namespace tavrio
