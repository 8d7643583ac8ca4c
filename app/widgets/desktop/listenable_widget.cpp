#include "app/widgets/desktop/listenable_widget.h"

#include "base/console.h"

#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace tavrio {

ListenableWidget::ListenableWidget(Builder builder, ChangeNotifier *listenable, QWidget *parent)
    : QWidget(parent), _builder(std::move(builder))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    listen(listenable);
    rebuild();
}

ListenableWidget::~ListenableWidget()
{
    unlisten();
}

void ListenableWidget::setListenable(ChangeNotifier *listenable)
{
    if (listenable == _listener)
        return;
    unlisten();
    listen(listenable);
}

void ListenableWidget::listen(ChangeNotifier *listenable)
{
    _listener = listenable;
    if (listenable)
        _connection = connect(listenable, &ChangeNotifier::changed, this, &ListenableWidget::onChanged);
}

void ListenableWidget::unlisten()
{
    disconnect(_connection);
    _connection = {};
}

void ListenableWidget::onChanged()
{
    if (_scheduled)
        return;
    try {
        _scheduled = true;
        // The receiver context drops the call once this view is gone.
        QTimer::singleShot(0, this, [this] {
            _scheduled = false;
            rebuild();
        });
    } catch (const std::exception &error) {
        _scheduled = false;
        base::printLine(QStringLiteral("ListenableWidget: 重绘安排失败：%1").arg(QString::fromUtf8(error.what())));
    }
}

void ListenableWidget::rebuild()
{
    QWidget *next = _builder ? _builder(this) : nullptr;
    if (_content) {
        layout()->removeWidget(_content);
        _content->deleteLater();
    }
    _content = next;
    if (_content)
        layout()->addWidget(_content);
    ++_builds;
}

} // namespace tavrio
