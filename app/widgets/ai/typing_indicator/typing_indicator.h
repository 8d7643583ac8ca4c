#pragma once

#include <QWidget>

class QVariantAnimation;

namespace tavrio {

class AnimatedStatusText;

// Three pulsing dots and "AI正在思考..." while a reply is awaited.
class TypingIndicator : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kPeriodMs = 1200;
    static inline const QString kText = QStringLiteral("AI正在思考...");

    explicit TypingIndicator(QWidget *parent = nullptr);
    ~TypingIndicator() override;

    // Dot i (0 to 2) at the point t of the cycle: 0.3 at the ends of its phase, 1 in its middle.
    static double dotOpacity(double t, int index);
    AnimatedStatusText *statusText() const { return _text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QVariantAnimation *_animation;
    AnimatedStatusText *_text;
};

} // namespace tavrio
