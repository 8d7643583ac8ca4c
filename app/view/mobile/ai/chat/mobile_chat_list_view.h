#pragma once

#include "app/view/mobile/ai/chat/mobile_chat_list_items.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

namespace tavrio::mobile {

// The chat's message list: a scroll area over the rows that hosts each row's
// rendered widget, built only within a band around the viewport. Rows keep
// their heights (measured once built, estimated before) in a running sum, so
// a height that changes or a page of rows put before the others costs in
// proportion to those rows, not to the whole chat. It reads from the bottom
// up: it opens on the newest row, a short conversation sits at the bottom, the
// newest row stays in view while it grows, and once the reader has scrolled
// up the row being read stays in place whatever changes above or below it.
class MobileChatListView final : public QAbstractScrollArea
{
    Q_OBJECT

public:
    using Builder = std::function<QWidget *(const MobileChatListItem &item)>;

    static constexpr int kBuildBand = 600;
    static constexpr int kGap = 12;
    static constexpr int kMaxWidth = 720;
    static constexpr int kTopPadding = 4;
    static constexpr int kBottomPadding = 12;

    explicit MobileChatListView(Builder builder, QWidget *parent = nullptr);
    ~MobileChatListView() override;

    void setItems(QList<MobileChatListItem> items);
    // The first `headCount` rows give way to `head` and the last `tailCount`
    // to `tail` (a page of older messages read in, the open rows changing):
    // the rows between keep their widgets, heights and place on screen.
    void replaceEnds(qsizetype headCount, QList<MobileChatListItem> head, qsizetype tailCount,
                     QList<MobileChatListItem> tail);
    const QList<MobileChatListItem> &items() const { return _items; }
    // How many rows were handed in so far (a change costs the rows it hands in).
    qsizetype rowsHandedIn() const { return _rowsHandedIn; }

    // The built widget of a row, or null while it lies outside the band.
    QWidget *hostedWidget(const QString &key) const;
    QStringList builtKeys() const;
    // A row's place in the viewport (its gap below included).
    QRect rowRect(qsizetype row) const;
    int rowHeight(qsizetype row) const { return _rowHeights.at(size_t(row)); }
    int sidePadding() const { return viewport()->width() >= 370 ? 14 : 12; }

    void scrollToNewest();
    int distanceFromNewest() const { return _fromBottom; }
    // Builds and places what the band needs now (also run after each change and scroll).
    void syncHostedWidgets();
    // Lets every built row go and builds the band again (a theme switch).
    void rebuildHostedWidgets();

Q_SIGNALS:
    // A finger or the mouse started dragging the list (once per press).
    void dragStarted();
    // The reader scrolled to within a screen of the oldest row shown.
    void nearTop();

protected:
    bool viewportEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Hosted
    {
        QPointer<QWidget> widget;
        size_t signature = 0;
    };
    // A row and where its top was in the viewport before a change.
    struct Anchor
    {
        QString key;
        qsizetype row = -1;
        int top = 0;
    };

    int estimateHeight(const MobileChatListItem &item) const;
    int heightFor(const MobileChatListItem &item) const;
    int contentWidth() const;
    int measure(QWidget *widget) const;
    void dropHosted(const QString &key);
    void relayoutSoon();
    const std::vector<int> &tops() const;
    int spacer() const;
    int totalHeight() const;
    std::optional<Anchor> anchor() const;
    // The scroll range after heights or rows changed, the anchor row put back
    // where it was (or the newest row kept in view), then the band built.
    void applyLayout(const std::optional<Anchor> &kept);

    Builder _builder;
    QList<MobileChatListItem> _items;
    // Per row, the height in use (gap included), and the running sum of them.
    std::vector<int> _rowHeights;
    mutable std::vector<int> _tops;
    mutable bool _topsDirty = true;
    QHash<QString, Hosted> _hosted;
    QHash<QString, int> _heights; // measured, gap included
    int _estimateWidth = -1;
    qsizetype _rowsHandedIn = 0;
    int _fromBottom = 0;
    bool _restoring = false;
    bool _syncing = false;
    bool _layoutQueued = false;
    std::optional<QPoint> _pressAt;
};

} // namespace tavrio::mobile
