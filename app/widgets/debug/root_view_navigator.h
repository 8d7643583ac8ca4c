#pragma once

#include "app/widgets/debug/app_navigator.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

namespace tavrio {

// The screenshot runner's navigator: captures the root view and opens pages
// through the app router, refusing routes the table does not know.
class RootViewNavigator final : public QObject, public AppNavigator
{
    Q_OBJECT

public:
    explicit RootViewNavigator(QWidget *rootView);
    ~RootViewNavigator() override;

    static const QString &rootRoute();

    QWidget *context() const override;
    void push(const QString &route) override;
    bool canPop() const override { return !_pages.isEmpty(); }
    void pop() override;

private:
    QPointer<QWidget> _root;
    QStringList _pages;
};

} // namespace tavrio
