#include "ui_kit/popup/dialog_focus.h"

#include "ui_kit/popup/caret_keeping.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>

namespace ui_kit {

bool isTextEntry(const QWidget *widget)
{
    if (!widget || !widget->isEnabled())
        return false;
    if (auto *line = qobject_cast<const QLineEdit *>(widget))
        return !line->isReadOnly();
    if (auto *text = qobject_cast<const QTextEdit *>(widget))
        return !text->isReadOnly();
    if (auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return !plain->isReadOnly();
    return dynamic_cast<const CaretKeeping *>(widget) && (widget->focusPolicy() & Qt::ClickFocus);
}

namespace {

bool isEmptyText(const QWidget *w)
{
    if (auto *line = qobject_cast<const QLineEdit *>(w))
        return line->text().isEmpty();
    if (auto *text = qobject_cast<const QTextEdit *>(w))
        return text->document()->isEmpty();
    if (auto *plain = qobject_cast<const QPlainTextEdit *>(w))
        return plain->document()->isEmpty();
    return false;
}

// Reached by Tab: shown (or shown with `shownWith`), enabled, not standing in for another.
bool isStop(const QWidget *w, const QWidget *shownWith)
{
    return w->isVisibleTo(shownWith) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus
           && !w->focusProxy() && !w->isWindow();
}

bool holdsStops(const QWidget *w, const QWidget *shownWith)
{
    const QList<QWidget *> inner = w->findChildren<QWidget *>();
    return std::any_of(inner.begin(), inner.end(),
                       [&](QWidget *c) { return isStop(c, shownWith) && c->window() == w->window(); });
}

QRect placeOf(const QWidget *w)
{
    return QRect(w->mapTo(w->window(), QPoint()), w->size());
}

// Parts side by side or one above another, in the order they are read: cut
// across wherever nothing spans the gap between two rows, else down between
// two columns, and so on within each cut; what no gap parts is read by its corner.
void readCut(QList<QWidget *> parts, QList<QWidget *> &read)
{
    for (const bool rows : {true, false}) {
        if (parts.size() < 2)
            break;
        auto from = [rows](QWidget *w) { return rows ? placeOf(w).top() : placeOf(w).left(); };
        auto to = [rows](QWidget *w) { return rows ? placeOf(w).bottom() : placeOf(w).right(); };
        std::stable_sort(parts.begin(), parts.end(), [&](QWidget *a, QWidget *b) { return from(a) < from(b); });
        QList<QList<QWidget *>> cuts{{parts.front()}};
        int reach = to(parts.front());
        for (qsizetype i = 1; i < parts.size(); ++i) {
            // A pixel or two of overlap is a border, not a part spanning the gap.
            if (from(parts[i]) >= reach - 1)
                cuts.push_back({});
            cuts.back() << parts[i];
            reach = std::max(reach, to(parts[i]));
        }
        if (cuts.size() > 1) {
            for (const QList<QWidget *> &cut : cuts)
                readCut(cut, read);
            return;
        }
    }
    std::stable_sort(parts.begin(), parts.end(), [](QWidget *a, QWidget *b) {
        const QRect pa = placeOf(a), pb = placeOf(b);
        return pa.top() != pb.top() ? pa.top() < pb.top() : pa.left() < pb.left();
    });
    read << parts;
}

void readWithin(QWidget *parent, const QWidget *shownWith, QList<QWidget *> &stops)
{
    QList<QWidget *> parts;
    for (QObject *object : parent->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (child && !child->isWindow() && child->isVisibleTo(shownWith)
            && (isStop(child, shownWith) || holdsStops(child, shownWith)))
            parts << child;
    }
    QList<QWidget *> read;
    readCut(parts, read);
    for (QWidget *part : read) {
        // A control that holds controls (a card with its tags) comes before them;
        // a scrolling area around controls is no stop of its own.
        const bool holds = holdsStops(part, shownWith);
        if (isStop(part, shownWith) && !(holds && qobject_cast<QAbstractScrollArea *>(part)))
            stops << part;
        if (holds)
            readWithin(part, shownWith, stops);
    }
}

bool inside(const QWidget *outer, const QWidget *inner)
{
    return inner && (inner == outer || outer->isAncestorOf(inner));
}

} // namespace

QList<QWidget *> readingOrder(QWidget *container)
{
    QList<QWidget *> stops;
    if (container)
        readWithin(container, container, stops);
    return stops;
}

QWidget *openingFocus(QWidget *dialog, QWidget *chosen)
{
    if (!dialog)
        return nullptr;
    if (!inside(dialog, chosen))
        chosen = nullptr;
    if (isTextEntry(chosen))
        return chosen;
    // The first field still to fill; all filled, the first.
    QWidget *first = nullptr;
    for (QWidget *w : readingOrder(dialog)) {
        if (!isTextEntry(w))
            continue;
        if (isEmptyText(w))
            return w;
        if (!first)
            first = w;
    }
    return first ? first : chosen;
}

void focusAsItOpens(QWidget *dialog)
{
    QWidget *first = openingFocus(dialog, dialog->focusWidget());
    (first ? first : dialog)->setFocus(Qt::OtherFocusReason);
}

bool focusAsRead(QWidget *container, bool next)
{
    const QList<QWidget *> stops = readingOrder(container);
    if (stops.isEmpty())
        return false;
    qsizetype at = -1;
    for (QWidget *w = QApplication::focusWidget(); w && w != container && at < 0; w = w->parentWidget())
        at = stops.indexOf(w);
    const qsizetype count = stops.size();
    const qsizetype to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    QWidget *stop = stops[to];
    stop->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    for (QWidget *w = stop->parentWidget(); w && w != container; w = w->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(w))
            area->ensureWidgetVisible(stop);
    return true;
}

} // namespace ui_kit
