#include "editor/widget/view_insets_observer.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QWidget>

#include <algorithm>

namespace editor {

QMarginsF ViewInsetsObserver::keyboardInsets(const QWidget *window)
{
    const QInputMethod *input = QGuiApplication::inputMethod();
    if (!window || !input->isVisible())
        return {};
    const QRectF keyboard = input->keyboardRectangle();
    if (keyboard.isEmpty())
        return {};
    return QMarginsF(0, 0, 0, std::max(0.0, window->height() - keyboard.top()));
}

bool ViewInsetsObserver::onMetricsChanged(const QMarginsF &insets)
{
    if (!_shouldRebuild(lastInsets.value_or(insets), insets))
        return false;
    lastInsets = insets;
    return true;
}

void ViewInsetsObserver::subscribe(QObject *context, std::function<QMarginsF()> currentInsets,
                                   std::function<void(const QMarginsF &)> rebuild)
{
    const auto changed = [this, currentInsets = std::move(currentInsets), rebuild = std::move(rebuild)] {
        if (onMetricsChanged(currentInsets()))
            rebuild(*lastInsets);
    };
    QInputMethod *input = QGuiApplication::inputMethod();
    QObject::connect(input, &QInputMethod::keyboardRectangleChanged, context, changed);
    QObject::connect(input, &QInputMethod::visibleChanged, context, changed);
}

} // namespace editor
