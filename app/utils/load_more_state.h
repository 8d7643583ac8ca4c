#pragma once

namespace tavrio {

// Paging flags of a list that loads further pages at its end.
struct LoadMoreState
{
    bool loading = false;
    // The last load answered nothing: the end of the list.
    bool noMore = false;
    // The last further-page load failed; cleared before a new attempt.
    bool failed = false;

    void onLoadStart();
    void onLoadSuccess();
    void onLoadError();
    void onLoadEnd();
    // Whether a further page may be asked for now.
    bool canLoadMore() const { return !loading && !noMore && !failed; }
};

} // namespace tavrio
