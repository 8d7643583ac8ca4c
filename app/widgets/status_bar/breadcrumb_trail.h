#pragma once

#include <QStringList>
#include <QWidget>

namespace tavrio {

// The trail a page without its own shows, chosen by the route's path.
QStringList defaultBreadcrumbTrail(const QString &path);

// Items in one clipped row, the last in bold, chevrons between them.
class BreadcrumbTrailView final : public QWidget
{
    Q_OBJECT

public:
    explicit BreadcrumbTrailView(const QStringList &trail, QWidget *parent = nullptr);
    const QStringList &trail() const { return _trail; }
    int chevronCount() const { return _chevrons; }

private:
    QStringList _trail;
    int _chevrons = 0;
};

} // namespace tavrio
