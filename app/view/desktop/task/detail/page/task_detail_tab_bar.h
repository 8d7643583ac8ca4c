#pragma once

#include <QStringList>
#include <QTabBar>

namespace tavrio {

// The six item tabs of the detail page: labels only, the chosen one bolder in
// the strong primary colour over a primary underline.
class TaskDetailTabBar final : public QTabBar
{
    Q_OBJECT

public:
    static constexpr int kHeight = 44;
    static inline const QStringList kLabels{QStringLiteral("笔记"), QStringLiteral("问题"), QStringLiteral("资料"),
                                            QStringLiteral("文件"), QStringLiteral("终端"), QStringLiteral("进展")};

    explicit TaskDetailTabBar(QWidget *parent = nullptr);

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tavrio
