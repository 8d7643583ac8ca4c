#pragma once

#include <QWidget>

#include <functional>

namespace tavrio {

class MobileTopBar;

// The frame of a settings-style page on the application background: the top
// bar, the content, and an optional bar fixed below it. Without `onBack` the
// back button shows only when the page history can go back, and goes back.
class MobileSettingsScaffold final : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        QString title;
        QWidget *body = nullptr;
        QList<QWidget *> actions;
        QWidget *bottom = nullptr;
        std::function<void()> onBack;
        // A second line under the title, and its size; pages with a two-line title set them.
        QString subtitle;
        double titlePixels = 16;
    };

    explicit MobileSettingsScaffold(Options options, QWidget *parent = nullptr);

    MobileTopBar *topBar() const { return _bar; }

private:
    MobileTopBar *_bar;
};

} // namespace tavrio
