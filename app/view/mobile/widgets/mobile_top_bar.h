#pragma once

#include <QWidget>

#include <functional>

class QHBoxLayout;

namespace tavrio {

class MobileIconButton;
class MobileText;

// The 52-high top bar of the mobile pages: the surface at 96 % with a hairline
// in the outline-variant colour below, an optional back button, the title
// (with an optional second line) and trailing actions.
class MobileTopBar final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 52;

    struct Options
    {
        QString title;
        QString subtitle;
        double titlePixels = 16;
        // None: no back button.
        std::function<void()> onBack;
        QList<QWidget *> actions;
        // In place of the back button: the tab pages' menu button.
        QWidget *leading = nullptr;
        // Flat over the page background: no fill and no hairline.
        bool transparent = false;
    };

    explicit MobileTopBar(Options options, QWidget *parent = nullptr);

    MobileIconButton *backButton() const { return _back; }
    MobileText *titleText() const { return _title; }

    static inline const QString kBack = QStringLiteral("返回");

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MobileIconButton *_back = nullptr;
    MobileText *_title = nullptr;
    bool _transparent = false;
};

} // namespace tavrio
