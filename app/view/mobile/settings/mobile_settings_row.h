#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

#include <functional>

class QHBoxLayout;
class QVBoxLayout;

namespace tavrio {

class MobileText;

// A row of the settings cards: an icon box on the primary container, the
// title over a subtitle of at most two lines, and a trailing control (a
// chevron unless one is given). Without a tap action the row is inert and
// only its control reacts.
class MobileSettingsRow final : public DesktopPressable
{
    Q_OBJECT

public:
    struct Options
    {
        QString icon;
        QString title;
        QString subtitle;
        QWidget *trailing = nullptr;
        std::function<void()> onTap;
        // A slider row puts its control under the texts instead.
        QWidget *below = nullptr;
    };

    explicit MobileSettingsRow(Options options, QWidget *parent = nullptr);

    void setSubtitle(const QString &subtitle);
    MobileText *subtitleText() const { return _subtitle; }
    // Swaps the trailing control (the update row's spinner, badge or nothing).
    void setTrailing(QWidget *trailing);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool _tappable;
    MobileText *_subtitle;
    QHBoxLayout *_row;
    QWidget *_trailing = nullptr;
};

} // namespace tavrio
