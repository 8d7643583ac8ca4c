#include "app/widgets/app/view_openers.h"

#include <QDebug>

#include <array>

namespace tavrio {

namespace {

std::array<ViewOpeners::Opener, ViewOpeners::kViewCount> &openers()
{
    static std::array<ViewOpeners::Opener, ViewOpeners::kViewCount> registered;
    return registered;
}

} // namespace

void ViewOpeners::set(View view, Opener opener)
{
    openers()[std::size_t(view)] = std::move(opener);
}

QCoro::Task<void> ViewOpeners::open(View view, QWidget *context, QString argument)
{
    // A copy: the opener may be replaced while its view is open.
    const Opener opener = openers()[std::size_t(view)];
    if (!opener) {
        qWarning().noquote() << "[ViewOpeners] no opener for view" << int(view);
        co_return;
    }
    co_await opener(context, std::move(argument));
}

} // namespace tavrio
