#pragma once

#include <QObject>
#include <QPointF>

#include <optional>

class QMouseEvent;
class QWidget;

namespace ui_kit {

// The toolkit's own popup windows (a combo box's list, a field's context
// menu or completions, the mind map's menus) close on a press outside them,
// and on X11 that press ends there: the first click on a button beside an
// open list only closed the list. The app's rule, which its own overlay
// popups keep, is that the press closes the popup and still reaches what lies
// below it. While it stands, this carries such a press on to the widget under
// it at once, as the platforms that do so themselves would a turn later, and
// drops their late copy.
class PressThroughQtPopups final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PressThroughQtPopups)

public:
    explicit PressThroughQtPopups(QObject *parent = nullptr);
    ~PressThroughQtPopups() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool carryOn(QObject *window, QMouseEvent *press);

    struct Carried
    {
        quint64 timestamp;
        QPointF global;
    };
    std::optional<Carried> _carried;
    bool _delivering = false;
};

} // namespace ui_kit
