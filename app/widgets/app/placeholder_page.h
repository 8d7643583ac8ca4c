#pragma once

#include "app/route/route_table.h"

#include <QWidget>

namespace tavrio {

// The page of a route whose view is not part of the app yet: it names the
// route and what the route would hand over. Desktop routes get the frame.
// The router builds it through the page registry's placeholders.
class PlaceholderPage final : public QWidget
{
    Q_OBJECT

public:
    PlaceholderPage(const RouteState &state, const RouteInputs &inputs, const RouteEntry &entry,
                    QWidget *parent = nullptr);

    const QString &pageName() const { return _pageName; }
    const QString &pattern() const { return _pattern; }
    const RouteInputs &inputs() const { return _inputs; }
    const QString &location() const { return _location; }
    // A later visit of the same page with the same keys: shows its inputs.
    void update(const RouteState &state, const RouteInputs &inputs);

    static inline const QString kNotReady = QStringLiteral("此页面尚未开放");
    static inline const QString kNotFound = QStringLiteral("页面不存在");

    // The router's page for a location that matches no route.
    static QWidget *notFound(const QString &location, QWidget *parent = nullptr);

    // The desktop frame around `content`: title bar, status bar, drawer.
    static QWidget *framed(QWidget *content, const QString &path, const QString &title, QWidget *parent);

private:

    QString _pageName;
    QString _pattern;
    RouteInputs _inputs;
    QString _location;
};

} // namespace tavrio
