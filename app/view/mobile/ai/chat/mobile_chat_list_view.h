#pragma once

#include "app/view/mobile/ai/chat/mobile_chat_list_items.h"

#include <QHash>
#include <QListView>
#include <QPointer>

#include <functional>
#include <optional>

namespace tavrio::mobile {

class MobileChatListModel;

// The chat's message list: a list view over the rows whose delegate makes room
// for each row's rendered widget, built only within a band around the
// viewport. It reads from the bottom up: it opens on the newest row, a short
// conversation sits at the bottom, and rows that grow or arrive keep the
// view's distance from the bottom.
class MobileChatListView final : public QListView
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
    const QList<MobileChatListItem> &items() const { return _items; }

    // The built widget of a row, or null while it lies outside the band.
    QWidget *hostedWidget(const QString &key) const;
    QStringList builtKeys() const;
    int rowHeightForModelRow(int modelRow) const;
    int sidePadding() const { return viewport()->width() >= 370 ? 14 : 12; }

    void scrollToNewest();
    int distanceFromNewest() const { return _fromBottom; }
    // Builds and places what the band needs now (also run after each layout and scroll).
    void syncHostedWidgets();

Q_SIGNALS:
    // A finger or the mouse started dragging the list (once per press).
    void dragStarted();
    // The reader scrolled to within a screen of the oldest row shown.
    void nearTop();

protected:
    bool viewportEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Hosted
    {
        QPointer<QWidget> widget;
        size_t signature = 0;
    };

    int estimateHeight(const MobileChatListItem &item) const;
    int contentWidth() const;
    int measure(QWidget *widget) const;
    void dropHosted(const QString &key);
    void relayoutSoon();

    Builder _builder;
    MobileChatListModel *_model;
    QList<MobileChatListItem> _items;
    QHash<QString, Hosted> _hosted;
    QHash<QString, int> _heights; // measured, gap included
    mutable QHash<QString, int> _estimates;
    mutable int _contentHeight = -1;
    int _fromBottom = 0;
    bool _restoring = false;
    bool _syncing = false;
    bool _layoutQueued = false;
    std::optional<QPoint> _pressAt;
};

} // namespace tavrio::mobile
