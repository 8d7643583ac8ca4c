#pragma once

#include <QPlainTextEdit>

namespace tavrio {

// The note field of the progress page, one to three lines high; its bar
// paints the box. Enter submits; Shift+Enter starts a new line.
class ProgressInputField final : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit ProgressInputField(QWidget *parent = nullptr);

Q_SIGNALS:
    void submitted();
    void focusChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void fitLines();
};

} // namespace tavrio
