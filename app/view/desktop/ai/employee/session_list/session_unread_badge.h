#pragma once

#include <QWidget>

namespace tavrio {

// The rose pill with a session's count of unread messages; hidden below 1.
class SessionUnreadBadge final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMinSize = 18;

    explicit SessionUnreadBadge(int count, QWidget *parent = nullptr);

    // "" below 1, the number up to 99, "99+" above.
    static QString textFor(int count);
    const QString &text() const { return _text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _text;
};

} // namespace tavrio
