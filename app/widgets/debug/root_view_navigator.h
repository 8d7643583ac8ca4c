#pragma once

#include "app/widgets/debug/app_navigator.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

namespace tavrio {

// A navigator over the root view alone, for runs where no route table has
// registered one: it knows the root route "/", which shows the root view as
// it stands, and refuses every other route.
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
