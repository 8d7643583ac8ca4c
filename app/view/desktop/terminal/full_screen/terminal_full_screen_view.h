#pragma once

#include "app/view/desktop/terminal/full_screen/terminal_full_screen_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

class QLabel;

namespace tavrio {

class BreadcrumbNavigationButton;
class BreadcrumbTrailView;
class ChromeIconButton;
class TerminalScreenView;

// The full-screen page of one terminal inside the page frame.
class TerminalFullScreenView final : public ui_kit::MvcView<TerminalFullScreenController>
{
    Q_OBJECT

public:
    explicit TerminalFullScreenView(TerminalFullScreenController *controller, QWidget *parent = nullptr);

    QWidget *body() const { return _body; }
    TerminalScreenView *screen() const { return _screen; }
    // The trail's last item: the task item's name, else the terminal's.
    QString currentCrumb() const;
    BreadcrumbTrailView *trailView() const { return _trail; }
    BreadcrumbNavigationButton *taskCrumb() const { return _taskCrumb; }
    QLabel *placeholder() const { return _placeholder; }
    QList<ChromeIconButton *> actions() const { return _actions; }

    static inline const QString kTaskCrumb = QStringLiteral("任务");
    static inline const QString kTerminalsCrumb = QStringLiteral("终端");
    static inline const QString kNotStarted = QStringLiteral("终端未启动");
    static inline const QString kSearchTip = QStringLiteral("全局搜索");
    static inline const QString kSettingsTip = QStringLiteral("设置");
    static inline const QString kExitTip = QStringLiteral("退出全屏 (ESC)");

protected:
    void build() override;
    void rebuild() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStringList trail() const;
    void buildBody();

    QWidget *_body = nullptr;
    BreadcrumbNavigationButton *_taskCrumb = nullptr;
    QWidget *_bodyContent = nullptr;
    TerminalScreenView *_screen = nullptr;
    BreadcrumbTrailView *_trail = nullptr;
    QLabel *_placeholder = nullptr;
    QList<ChromeIconButton *> _actions;
};

} // namespace tavrio
