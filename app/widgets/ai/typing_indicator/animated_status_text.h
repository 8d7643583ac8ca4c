#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

namespace tavrio {

// One line of status text with a highlight sweeping across it. The sweep runs
// only while the text is visible.
class AnimatedStatusText : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kPeriodMs = 1450;

    explicit AnimatedStatusText(QString text, QWidget *parent = nullptr);
    ~AnimatedStatusText() override;

    void setText(const QString &text);
    const QString &text() const { return _text; }
    void setTextFont(const QFont &font);
    void setBaseColor(const QColor &color);
    void setHighlightColor(const QColor &color);
    bool isSweeping() const;
    // The highlight's centre across the width, −1 left edge to 1 right edge.
    static double sweepCentre(double progress);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QString _text;
    QColor _base;
    QColor _highlight;
    QVariantAnimation *_animation;
};

} // namespace tavrio
