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

void ViewOpeners::open(View view, QWidget *context)
{
    const Opener &opener = openers()[std::size_t(view)];
    if (!opener) {
        qWarning().noquote() << "[ViewOpeners] no opener for view" << int(view);
        return;
    }
    opener(context);
}

} // namespace tavrio
