#pragma once

#include "app/view/desktop/search/global_search_sources.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace tavrio {

namespace global_search {
class SearchResult;
}

// The state and queries of the mobile global search. Every keystroke, type,
// mode or filter change starts a search at once; searches are numbered and
// only the newest one's answer lands, so a slow older keyword never replaces
// a newer one's hits.
class MobileSearchController final : public ui_kit::MvcContextController, public ui_kit::MvcMixin
{
    Q_OBJECT

public:
    using Hit = std::shared_ptr<const global_search::SearchResult>;

    static inline const QString kNoteType = QStringLiteral("笔记");
    static inline const QString kDocType = QStringLiteral("文档");
    static inline const QString kTaskType = QStringLiteral("任务");
    static inline const QString kTaskMode = QStringLiteral("task");
    static inline const QString kTaskNodeMode = QStringLiteral("taskNode");

    // `inputs` are the route's "tag", "type" and "date"; sources default to the current space's services.
    explicit MobileSearchController(const QVariantMap &inputs = {},
                                    std::optional<GlobalSearchSources> sources = std::nullopt,
                                    QObject *parent = nullptr);
    ~MobileSearchController() override;

    QString keyword;
    QList<Hit> results;
    QString type = kNoteType;
    const QStringList types{kNoteType, kDocType, kTaskType};
    QString taskSearchMode = kTaskMode;
    bool hasError = false;
    std::optional<QString> tagFilter;
    std::optional<QDateTime> dateFilter;

    bool hasTagFilter() const { return tagFilter && !tagFilter->isEmpty(); }
    bool hasDateFilter() const { return dateFilter.has_value(); }
    QStringList tagList() const;
    // The day as "yyyy-MM-dd", empty without a date filter.
    QString dateText() const;
    // How many searches have started; the newest is the one that counts.
    int searchCount() const { return _serial; }
    const GlobalSearchSources &sources() const { return _sources; }

    QCoro::Task<void> performSearch();
    // The field's text changed by the user: a search at once.
    void onKeywordChanged(const QString &text);
    // The field's close icon: empties it, keeps the hits, starts nothing.
    void clearKeyword();
    void selectType(const QString &type);
    void setTaskSearchMode(const QString &mode);
    void updateTagFilter(const std::optional<QString> &tag);
    void updateDateFilter(const std::optional<QDateTime> &date);
    void removeFocus();

    // Opens a hit's page on the page history; a task item without task opens nothing.
    static void openHit(const global_search::SearchResult &hit);
    // The page a hit opens and its parameters; none when it opens nothing.
    static std::optional<std::pair<QString, QVariantMap>> hitLocation(const global_search::SearchResult &hit);
    // Takes a route's inputs again (a repeated visit).
    void applyInputs(const QVariantMap &inputs);

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;

Q_SIGNALS:
    void keywordCleared();
    void focusRemovalRequested();

private:
    QCoro::Task<QList<Hit>> query(QString type, QString mode, QString keyword, QStringList tags, QString day) const;

    GlobalSearchSources _sources;
    int _serial = 0;
};

} // namespace tavrio
