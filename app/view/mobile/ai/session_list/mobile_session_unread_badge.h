#pragma once

#include <QWidget>

namespace tavrio {

// The count of a session's unread messages: white on the error colour in a
// pill at least 20 × 20; hidden below 1, "99+" from 100.
class MobileSessionUnreadBadge final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMinSize = 20;

    explicit MobileSessionUnreadBadge(int count, QWidget *parent = nullptr);

    const QString &text() const { return _text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _text;
};

} // namespace tavrio
