#pragma once

#include <QWidget>

#include <functional>

namespace tavrio {

class ZoltLinkCardFrame;
class ZoltLinkTaskCardController;

// The card of a "task" link whose target was found.
class ZoltLinkTaskCard final : public QWidget
{
    Q_OBJECT

public:
    // Takes the controller over.
    ZoltLinkTaskCard(ZoltLinkTaskCardController *controller, std::function<void()> onTap,
                     std::function<void()> onDelete, QWidget *parent = nullptr);

    ZoltLinkTaskCardController &controller() const { return *_controller; }
    ZoltLinkCardFrame *frame() const { return _frame; }

private:
    void rebuild();

    ZoltLinkTaskCardController *_controller;
    std::function<void()> _onTap;
    std::function<void()> _onDelete;
    ZoltLinkCardFrame *_frame = nullptr;
};

} // namespace tavrio
