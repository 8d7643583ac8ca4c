#pragma once

#include <QStringList>
#include <QWidget>

namespace tavrio {

// Four numbered circles side by side with a label under each and a short line
// between neighbours. Steps at or before the current one are filled in
// primary with a bold label; a line turns primary once its left step is passed.
class MobileWizardStepIndicator final : public QWidget
{
    Q_OBJECT

public:
    static inline const QStringList kLabels{QStringLiteral("文件夹"), QStringLiteral("同步服务器"),
                                            QStringLiteral("服务器配置"), QStringLiteral("密钥配置")};

    explicit MobileWizardStepIndicator(int current, QWidget *parent = nullptr);

    int current() const { return _current; }
    void setCurrent(int current);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int _current;
};

} // namespace tavrio
