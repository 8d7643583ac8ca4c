#pragma once

#include <QWidget>

#include <functional>

namespace tavrio {

class ZoltLinkCardFrame;
class ZoltLinkNoteCardController;

// The card of a "note" link whose target was found.
class ZoltLinkNoteCard final : public QWidget
{
    Q_OBJECT

public:
    // Takes the controller over.
    ZoltLinkNoteCard(ZoltLinkNoteCardController *controller, std::function<void()> onTap,
                     std::function<void()> onDelete, QWidget *parent = nullptr);

    ZoltLinkNoteCardController &controller() const { return *_controller; }
    ZoltLinkCardFrame *frame() const { return _frame; }

private:
    void rebuild();

    ZoltLinkNoteCardController *_controller;
    std::function<void()> _onTap;
    std::function<void()> _onDelete;
    ZoltLinkCardFrame *_frame = nullptr;
};

} // namespace tavrio
