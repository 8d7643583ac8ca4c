#pragma once

#include "app/view/desktop/search/global_search_controller.h"
#include "app/widgets/desktop/desktop_pressable.h"

#include <functional>
#include <optional>

class QScrollArea;

namespace tavrio {

class DesktopIconButton;
class FilterChip;

// One hit: type badge, title, completion for tasks, a "更多" menu; the
// description with the keyword marked (or a mind-map preview); tag chips and
// the creation time. A press anywhere else on it is a tap.
class GlobalSearchResultCard final : public DesktopPressable
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> onTap;
        std::function<void(const QString &tag)> onTagTap;
        std::function<void(QWidget *anchor)> onMore;
    };

    GlobalSearchResultCard(SearchHit hit, const QString &keyword, const std::optional<QString> &tagFilter,
                           Actions actions, QWidget *parent = nullptr);

    const SearchHit &hit() const { return _hit; }
    DesktopIconButton *moreButton() const { return _more; }
    QList<FilterChip *> tagChips() const { return _chips; }
    // The description block, or the mind-map preview; none for an empty map preview.
    QWidget *body() const { return _body; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildTopRow(const QString &keyword);
    QWidget *buildBody(const QString &keyword);
    QWidget *buildFooter(const std::optional<QString> &tagFilter);

    SearchHit _hit;
    Actions _actions;
    DesktopIconButton *_more = nullptr;
    QWidget *_body = nullptr;
    QList<FilterChip *> _chips;
};

} // namespace tavrio
