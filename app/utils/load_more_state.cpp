#include "app/utils/load_more_state.h"

namespace tavrio {

void LoadMoreState::onLoadStart()
{
    loading = true;
    failed = false;
}

void LoadMoreState::onLoadSuccess()
{
    loading = false;
    failed = false;
}

void LoadMoreState::onLoadError()
{
    loading = false;
    failed = true;
}

void LoadMoreState::onLoadEnd()
{
    loading = false;
    noMore = true;
}

} // namespace tavrio
