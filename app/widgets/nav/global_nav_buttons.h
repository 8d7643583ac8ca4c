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

private:
    void sync();

    GlobalRouteHistoryService &_history;
    ChromeIconButton *_back;
    ChromeIconButton *_forward;
};

} // namespace tavrio
