#pragma once

#include <QWidget>

#include <functional>

class QAbstractButton;

namespace tavrio {

class QrCodeWidget;

// The key as a QR code for another device. The code stays covered by a
// warning until "显示二维码" is pressed.
class MobileKeyQrCard final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kLabel = QStringLiteral("二维码");
    static inline const QString kCopyKey = QStringLiteral("复制密钥");
    static inline const QString kReveal = QStringLiteral("显示二维码");
    static inline const QString kWarning = QStringLiteral(
        "二维码包含空间密钥，任何扫描到它的人都能解密此空间的数据。请确认周围无人拍摄后再显示。");

    struct Actions
    {
        std::function<void()> copy;
        std::function<void()> reveal;
    };

    MobileKeyQrCard(const QString &key, bool revealed, Actions actions, QWidget *parent = nullptr);

    QrCodeWidget *code() const { return _code; }
    QAbstractButton *revealButton() const { return _reveal; }
    QAbstractButton *copyButton() const { return _copy; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QrCodeWidget *_code = nullptr;
    QAbstractButton *_reveal = nullptr;
    QAbstractButton *_copy = nullptr;
};

} // namespace tavrio
