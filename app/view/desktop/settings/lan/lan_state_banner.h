#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace tavrio {

// A primary dot, a state text and the action that ends the state, in the
// error colour (停止 for the host, 离开 for the joined space).
class LanStateBanner final : public QWidget
{
    Q_OBJECT

public:
    explicit LanStateBanner(const QString &action, QWidget *parent = nullptr);

    QLabel *label() const { return _label; }
    QPushButton *action() const { return _action; }
    void setText(const QString &text);

signals:
    void triggered();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static constexpr int kDot = 8;
    QLabel *_label;
    QPushButton *_action;
};

} // namespace tavrio
