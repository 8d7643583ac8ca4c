#pragma once

#include <QWidget>

namespace tavrio {

class ChromeIconButton;
class GlobalRouteHistoryService;

// Back and forward through the page history, then a divider.
class GlobalNavButtons final : public QWidget
{
    Q_OBJECT

public:
    explicit GlobalNavButtons(GlobalRouteHistoryService &history, QWidget *parent = nullptr);

    ChromeIconButton *backButton() const { return _back; }
    ChromeIconButton *forwardButton() const { return _forward; }

    static inline const QString kBackTip = QStringLiteral("后退 (Alt+←)");
    static inline const QString kForwardTip = QStringLiteral("前进 (Alt+→)");
    // What assistive tools read: the tooltips without their shortcuts.
    static inline const QString kBackName = QStringLiteral("后退");
    static inline const QString kForwardName = QStringLiteral("前进");

private:
    void sync();

    GlobalRouteHistoryService &_history;
    ChromeIconButton *_back;
    ChromeIconButton *_forward;
};

} // namespace tavrio
