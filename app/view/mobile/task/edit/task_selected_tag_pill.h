#pragma once

#include <QAbstractButton>

#include <functional>

namespace tavrio {

struct TaskEditPalette;

// One selected tag of the edit page: its name and a small close mark in an
// accent-tinted pill; a tap removes the tag.
class TaskSelectedTagPill final : public QAbstractButton
{
    Q_OBJECT

public:
    TaskSelectedTagPill(const QString &tag, std::function<TaskEditPalette()> palette, std::function<void()> onTap,
                        QWidget *parent = nullptr);

    QString tag() const { return text(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<TaskEditPalette()> _palette;
};

} // namespace tavrio
