#pragma once

#include <QWidget>

namespace editor {

class ModalController;

// Wraps the whole editor view and repaints it whenever the editor's modal
// controller notifies; it listens from its creation to its destruction.
class ModalContainer final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModalContainer)

public:
    ModalContainer(ModalController &controller, QWidget *child, QWidget *parent = nullptr);

    QWidget *child() const { return _child; }

Q_SIGNALS:
    void rebuilt();

private:
    void rebuild();

    QWidget *_child;
};

} // namespace editor
