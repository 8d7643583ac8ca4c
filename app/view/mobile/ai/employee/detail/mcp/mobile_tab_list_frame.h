#pragma once

#include <QString>

#include <functional>

class QAbstractButton;
class QObject;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

namespace tavrio::mobile {

// The three states the skills and MCP tabs show: a spinner, the empty state
// with its add button, and a titled list with its own add button.
struct MobileTabListFrame
{
    struct Texts
    {
        QString emptyIcon, emptyTitle, emptyText, emptyButton, listTitle, listButton;
    };
    enum State { loading = 0, empty = 1, list = 2 };

    QStackedWidget *states = nullptr;
    QAbstractButton *emptyAdd = nullptr;
    QAbstractButton *listAdd = nullptr;
    // Rows go before its last item, a stretch.
    QVBoxLayout *rows = nullptr;

    // Lays the frame out in `host`.
    static MobileTabListFrame build(QWidget *host, const Texts &texts);
    // Both add buttons open the same thing, for as long as `context` lives.
    void onAdd(QObject *context, const std::function<void()> &open) const;
    // Adds a row below the others, above the closing stretch.
    void append(QWidget *row) const;
    // The spinner only while nothing is listed yet, so a reload does not blink.
    void show(bool isLoading, qsizetype count) const;
    int shownState() const;
    QAbstractButton *addButton() const;
};

} // namespace tavrio::mobile
