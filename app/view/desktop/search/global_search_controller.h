#pragma once

#include "app/view/desktop/search/global_search_sources.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tavrio {

namespace global_search {
class SearchResult;
}
class TagPopupController;

using SearchHit = std::shared_ptr<const global_search::SearchResult>;

// The state and queries of the global search: keyword, type, task mode, day
// and one tag. Each change starts a search at once; searches are numbered and
// only the latest one's answer is kept, so a slow older keyword never
// replaces a newer one's hits.
class GlobalSearchController : public ui_kit::MvcContextController
{
    Q_OBJECT

public:
    static inline const QString kNoteType = QStringLiteral("笔记");
    static inline const QString kDocType = QStringLiteral("文档");
    static inline const QString kTaskType = QStringLiteral("任务");
    static inline const QString kTaskMode = QStringLiteral("task");
    static inline const QString kTaskNodeMode = QStringLiteral("taskNode");

    GlobalSearchController(std::optional<QString> tag, std::optional<QString> initialType,
                           std::optional<QDateTime> initialDate, std::optional<GlobalSearchSources> sources = {},
                           QObject *parent = nullptr);
    ~GlobalSearchController() override;

    // The keyword field's text as typed; searches use it trimmed.
    QString keyword;
    QList<SearchHit> results;
    const QStringList searchTypes{kNoteType, kDocType, kTaskType};
    QString selectedType = kNoteType;
    QString taskSearchMode = kTaskMode;
    bool hasError = false;
    std::optional<QString> tag;
    std::optional<QDateTime> selectedDate;

    bool hasTagFilter() const { return tag && !tag->isEmpty(); }
    QStringList tagFilters() const;
    // The tag picker, of the kind that fits the selected type ("doc", "task", "note").
    TagPopupController &tagPopupController();
    static QString tagKindOf(const QString &type);
    const GlobalSearchSources &sources() const { return _sources; }
    // How many searches have started; the latest is the one that counts.
    int searchCount() const { return _searchSerial; }

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;
    QCoro::Task<void> syncAll();
    QCoro::Task<void> performSearch();
    void onSearchKeywordChanged(const QString &text);
    void clearSearchKeyword();
    void selectType(const QString &type);
    bool isTypeSelected(const QString &type) const { return selectedType == type; }
    void setTaskSearchMode(const QString &mode);
    void updateTagFilter(const std::optional<QString> &name);
    void updateDateFilter(const std::optional<QDateTime> &date);
    void clearDateFilter() { updateDateFilter(std::nullopt); }

Q_SIGNALS:
    // clearSearchKeyword emptied the keyword: the field follows.
    void keywordCleared();

private:
    QCoro::Task<QList<SearchHit>> query(QString type, QString mode, QString keyword, QStringList tags,
                                        QString day) const;

    GlobalSearchSources _sources;
    std::unique_ptr<TagPopupController> _tagPopup;
    int _searchSerial = 0;
};

} // namespace tavrio
