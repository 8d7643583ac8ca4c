#pragma once

#include <QStringList>
#include <QWidget>

class QTabBar;
class QVBoxLayout;

namespace tavrio {

class DetailPanelController;

// The pane on the chat's right: a bar of closable tabs over the active tab's
// view, which is built anew whenever another tab becomes active.
class DetailPanelView final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kName = QStringLiteral("详情面板");
    static inline const QString kEmpty = QStringLiteral("暂无打开的内容");
    static inline const QStringList kEmptyHint{QStringLiteral("点击聊天中的规格说明或待办任务"),
                                               QStringLiteral("在此处查看详情")};
    static constexpr int kTitleMaxWidth = 120;

    explicit DetailPanelView(DetailPanelController *controller, QWidget *parent = nullptr);

    DetailPanelController *controller() const { return _controller; }
    QTabBar *tabBar() const { return _tabs; }
    QWidget *content() const { return _content; }

    // The tab under the pointer, -1 for none; the bar's hover handler.
    void setHoveredTab(int index);
    int hoveredTab() const { return _hoveredTab; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _sync();
    // A close button shows on the active tab and on the one under the pointer.
    void _syncCloseButtons();
    QWidget *_buildContent();

    DetailPanelController *_controller;
    QTabBar *_tabs;
    QVBoxLayout *_body;
    QWidget *_content = nullptr;
    QString _shownTabId;
    bool _syncing = false;
    int _hoveredTab = -1;
};

} // namespace tavrio
