#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>

namespace tavrio {

// The selected tab of a strip, with the animation between tabs.
class GlobalTabController final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kAnimationMs = 300;

    GlobalTabController(int length, int initialIndex);
    // The animation that drives index changes; without one they jump.
    void setTicker(QVariantAnimation *ticker);

    int length() const { return _length; }
    int index() const { return _index; }
    // The strip's position between tabs while it animates.
    double animationValue() const { return _value; }
    bool isAnimating() const { return _ticker && _ticker->state() != QAbstractAnimation::Stopped; }
    int animationCount() const { return _animations; }
    void animateTo(int index);

Q_SIGNALS:
    void indexChanged(int index);

private:
    int _length;
    int _index;
    double _value;
    int _animations = 0;
    QPointer<QVariantAnimation> _ticker;
};

// A tab strip whose controller, kept per key for the whole process, survives
// page changes: a page showing the strip again starts from the tab last used
// and then animates to its own.
class GlobalTabView final : public QWidget
{
    Q_OBJECT

public:
    using Builder = std::function<QWidget *(QWidget *context, GlobalTabController *controller)>;

    GlobalTabView(QString key, int length, int initialIndex, Builder builder, QWidget *parent = nullptr);

    GlobalTabController *controller() const { return _controller; }
    // The stored controller of a key, or null.
    static GlobalTabController *controllerFor(const QString &key);
    void rebuild();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void initState();

    QString _key;
    int _length;
    int _initialIndex;
    Builder _builder;
    GlobalTabController *_controller = nullptr;
    QWidget *_content = nullptr;
};

} // namespace tavrio
