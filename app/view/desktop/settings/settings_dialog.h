#pragma once

#include <QWidget>

class QAbstractButton;

namespace tavrio {

class SettingsView;

// The settings window's box: the header with its icon, title, subtitle and
// close button over the body.
class SettingsDialog final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("设置");
    static inline const QString kSubtitle = QStringLiteral("桌面端偏好与空间配置");
    static inline const QString kClose = QStringLiteral("关闭");

    explicit SettingsDialog(SettingsView *body, QWidget *parent = nullptr);

    SettingsView *body() const { return _body; }
    QAbstractButton *closeButton() const { return _close; }

Q_SIGNALS:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SettingsView *_body;
    QAbstractButton *_close;
    QWidget *_header;
};

} // namespace tavrio
