#pragma once

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <optional>

namespace tavrio {

class DesktopIconButton;
class TagPopupController;

// The foot of a note or document link card: the tag button that opens the
// picker, a sideways-scrolling chip per chosen tag and the creation time.
class LinkTagRow final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kPickTags = QStringLiteral("选择标签");

    LinkTagRow(TagPopupController &tags, std::function<void()> onChanged, std::optional<QDateTime> createTime,
               QWidget *parent = nullptr);

    DesktopIconButton *tagButton() const { return _button; }
    QStringList chipTags() const;

private:
    TagPopupController &_tags;
    DesktopIconButton *_button;
    QStringList _chipTags;
};

} // namespace tavrio
