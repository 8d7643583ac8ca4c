#pragma once

#include <QWidget>

class QLabel;

namespace tavrio {

class ProgressRing;

// The screen shown until the first-run work has completed: the logo and a
// progress indicator, or the reason start-up stopped.
class LoadingView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr auto kFailedPrefix = "启动失败：";

    explicit LoadingView(QWidget *parent = nullptr);
    void showFailure(const QString &message);
    QString failureText() const;
    bool isSpinning() const;

private:
    ProgressRing *_ring;
    QLabel *_failure;
};

} // namespace tavrio
