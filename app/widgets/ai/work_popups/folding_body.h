#pragma once

#include <QVariantAnimation>
#include <QWidget>

class QVBoxLayout;

namespace tavrio {

// A section's body that opens and closes by changing its height over 250 ms
// (ease in and out); closed it takes no room.
class FoldingBody final : public QWidget
{
public:
    static constexpr int kDurationMs = 250;

    FoldingBody(bool open, QWidget *parent = nullptr);

    QVBoxLayout *column() const { return _column; }
    void setOpen(bool open);
    bool isOpen() const { return _open; }
    bool isAnimating() const { return _resize.state() == QAbstractAnimation::Running; }

private:
    void settle();

    QVBoxLayout *_column;
    bool _open;
    QVariantAnimation _resize;
};

} // namespace tavrio
