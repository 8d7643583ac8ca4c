#pragma once

#include "app/service/ai/chat_message.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QVariantAnimation;

namespace tavrio {

// The status chip under the user's own message: queued, processing, failed
// and so on. Processing and retrying pulse and take no taps.
class MessageStatusIndicator final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kPulseMs = 1500;
    static constexpr int kErrorCut = 20;

    struct Fields
    {
        MessageProcessingStatus status = MessageProcessingStatus::none;
        std::optional<QString> errorText;
        QString retryStatusText;
        std::optional<QString> retryDetailText;
        std::function<void()> onTap;
    };

    explicit MessageStatusIndicator(Fields fields, QWidget *parent = nullptr);
    ~MessageStatusIndicator() override;

    void setFields(Fields fields);
    const Fields &fields() const { return _fields; }

    // The chip's label, icon name and colour for the current fields.
    QString label() const;
    static QString iconName(MessageProcessingStatus status);
    static QColor colorFor(MessageProcessingStatus status);
    QString tooltipText() const;
    bool isPulsing() const { return _pulse != nullptr; }
    bool takesTaps() const;
    static QString shortened(const QString &error);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool spins() const;
    void syncPulse();

    Fields _fields;
    QVariantAnimation *_pulse = nullptr;
    QVariantAnimation *_spin = nullptr;
};

} // namespace tavrio
