#pragma once

#include <QWidget>

#include <functional>

namespace tavrio {

class ZoltLinkCardFrame;
class ZoltLinkDocCardController;

// The card of a "doc" link whose target was found.
class ZoltLinkDocCard final : public QWidget
{
    Q_OBJECT

public:
    // Takes the controller over.
    ZoltLinkDocCard(ZoltLinkDocCardController *controller, std::function<void()> onTap, std::function<void()> onDelete,
                    QWidget *parent = nullptr);

    ZoltLinkDocCardController &controller() const { return *_controller; }
    ZoltLinkCardFrame *frame() const { return _frame; }

private:
    void rebuild();

    ZoltLinkDocCardController *_controller;
    std::function<void()> _onTap;
    std::function<void()> _onDelete;
    ZoltLinkCardFrame *_frame = nullptr;
};

} // namespace tavrio
