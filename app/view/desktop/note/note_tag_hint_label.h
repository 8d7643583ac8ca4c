#pragma once

#include <QLabel>

#include <functional>

namespace tavrio {

// The hint beside a tag button ("添加标签", "选择标签") reads as part of the tag control,
// so a click or tap on it opens the same picker as the button instead of falling
// through to the body.
class NoteTagHintLabel final : public QLabel
{
public:
    NoteTagHintLabel(std::function<void()> onClick, QWidget *parent);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> _onClick;
};

} // namespace tavrio
