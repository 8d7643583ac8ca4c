#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

#include <QList>

#include <memory>

namespace tavrio {

namespace global_search {
class DocSearchResult;
}

// One hit of a repository's search: kind icon, title with its type pill, the
// more button; a mind-map preview or the description; the tags; the
// creation time. A tap opens the hit.
class MobileDocRepoSearchResultCard final : public DesktopPressable
{
    Q_OBJECT

public:
    using Hit = std::shared_ptr<const global_search::DocSearchResult>;

    explicit MobileDocRepoSearchResultCard(Hit hit, QWidget *parent = nullptr);

    const Hit &hit() const { return _hit; }
    bool isMindMap() const { return _mind; }
    QAbstractButton *moreButton() const { return _more; }
    // The mind-map preview or the description; none when neither shows.
    QWidget *body() const { return _body; }
    const QList<QAbstractButton *> &tagPills() const { return _pills; }

Q_SIGNALS:
    void openRequested();
    void menuRequested();
    void tagTapped(const QString &tag);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildBody();
    QWidget *buildTags();
    QWidget *buildTime();

    Hit _hit;
    bool _mind = false;
    QAbstractButton *_more = nullptr;
    QWidget *_body = nullptr;
    QList<QAbstractButton *> _pills;
};

} // namespace tavrio
