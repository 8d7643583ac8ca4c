#pragma once

#include "app/service/ai/ai_device_client.h"

#include <QWidget>

#include <optional>

class QAbstractButton;

namespace tavrio {

class MobileText;

// The line above the sessions that says whether this device can reach the
// employees on other devices: not on the LAN, connecting, or cut off.
class MobileSessionBanner final : public QWidget
{
    Q_OBJECT

public:
    enum class Kind { lanMissing, connecting, disconnected };

    // None while connected: nothing to say.
    static std::optional<Kind> kindFor(bool lanConfigured, AIDeviceClient::ConnectionState state);

    explicit MobileSessionBanner(Kind kind, QWidget *parent = nullptr);

    Kind kind() const { return _kind; }
    QString text() const;
    // "去设置", absent while connecting.
    QAbstractButton *settingsButton() const { return _settings; }

Q_SIGNALS:
    void settingsRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor tint() const;

    Kind _kind;
    MobileText *_text = nullptr;
    QAbstractButton *_settings = nullptr;
};

} // namespace tavrio
