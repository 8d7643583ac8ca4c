#pragma once

#include <QWidget>

class QLabel;

namespace tavrio {

// The message of the last test or save: a check mark on the primary tint
// for a success, an error mark on the error tint otherwise.
class AIResultBox final : public QWidget
{
    Q_OBJECT

public:
    explicit AIResultBox(bool bordered, QWidget *parent = nullptr);

    void setResult(const QString &message, bool success);
    QString message() const;
    bool success() const { return _success; }
    QLabel *messageLabel() const { return _text; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool _bordered;
    bool _success = false;
    QLabel *_icon = nullptr;
    QLabel *_text = nullptr;
};

} // namespace tavrio
