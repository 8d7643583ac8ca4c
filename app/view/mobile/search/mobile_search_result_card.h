#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

#include <QList>

#include <functional>
#include <memory>

class QAbstractButton;

namespace tavrio {

namespace global_search {
class SearchResult;
}

// One hit of the mobile search: icon box, name with its type pill, time and
// completion mark, the more button; a mind-map preview or the description
// with the keyword highlighted; the tag pills. A tap opens the hit.
class MobileSearchResultCard final : public DesktopPressable
{
    Q_OBJECT

public:
    using Hit = std::shared_ptr<const global_search::SearchResult>;

    MobileSearchResultCard(Hit hit, const QString &keyword, QWidget *parent = nullptr);

    const Hit &hit() const { return _hit; }
    QAbstractButton *moreButton() const { return _more; }
    QWidget *body() const { return _body; }
    const QList<QAbstractButton *> &tagPills() const { return _pills; }

Q_SIGNALS:
    void openRequested();
    void menuRequested(QWidget *anchor);
    void tagTapped(const QString &tag);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildBody(const QString &keyword);
    QWidget *buildTags();

    Hit _hit;
    QAbstractButton *_more = nullptr;
    QWidget *_body = nullptr;
    QList<QAbstractButton *> _pills;
};

} // namespace tavrio
