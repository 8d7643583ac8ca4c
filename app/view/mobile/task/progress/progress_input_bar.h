#pragma once

#include <QWidget>

namespace tavrio {

class MobileIconButton;
class ProgressInputField;

// The bar under the timeline: over a fade into the page colour, the note
// field in its box and the send button.
class ProgressInputBar final : public QWidget
{
    Q_OBJECT

public:
    explicit ProgressInputBar(QWidget *parent = nullptr);

    ProgressInputField *field() const { return _field; }
    MobileIconButton *sendButton() const { return _send; }

Q_SIGNALS:
    void sendRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ProgressInputField *_field;
    MobileIconButton *_send;
};

} // namespace tavrio
