#include "app/widgets/layout/lazy_chat_panel.h"

#include <QTimer>
#include <QVBoxLayout>

namespace tavrio {

LazyChatPanel::LazyChatPanel(std::function<QWidget *()> factory, QWidget *parent)
    : QWidget(parent), _factory(std::move(factory))
{
    setObjectName(QStringLiteral("aiChatPanel"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
}

void LazyChatPanel::setOpen(bool open)
{
    _open = open;
    if (!_open || !_factory || _buildQueued)
        return;
    _buildQueued = true;
    QTimer::singleShot(0, this, [this] {
        _buildQueued = false;
        // Opened and closed again within one turn: nothing is wanted yet.
        if (_open)
            _build();
    });
}

void LazyChatPanel::_build()
{
    if (!_factory)
        return;
    const auto factory = std::exchange(_factory, {});
    _page = factory();
    layout()->addWidget(_page);
}

} // namespace tavrio
