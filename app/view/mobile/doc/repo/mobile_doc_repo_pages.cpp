/*
 * Ties the route names of the repository page and its search to functions that build them from the
 * route's inputs. Each page gets a new controller made from those inputs. Registration has to run
 * before the routes are opened.
 */
#include "app/view/mobile/doc/repo/mobile_doc_repo_pages.h"

#include "app/route/page_registry.h"
#include "app/view/mobile/doc/repo/mobile_doc_repository_page.h"
#include "app/view/mobile/doc/search/mobile_doc_repo_search_page.h"

namespace tavrio {

namespace {

MobileDocRepositoryController *repositoryFor(const RouteInputs &in)
{
    // A missing input turns into an empty id, which the controller's reload checks take as no
    // repository.
    return new MobileDocRepositoryController(in.inputs.value(QStringLiteral("docRepoId")).toString());
}

MobileDocRepoSearchController *searchFor(const RouteInputs &in)
{
    const QString tag = in.inputs.value(QStringLiteral("tag")).toString();
    // An empty or missing tag becomes nullopt, so the search sees no tag instead of one with an
    // empty name.
    return new MobileDocRepoSearchController(
        MobileDocRepoSearchController::parseRouteDate(in.inputs.value(QStringLiteral("date")).toString()),
        tag.isEmpty() ? std::nullopt : std::optional<QString>(tag),
        in.inputs.value(QStringLiteral("docRepoId")).toString());
}

} // namespace

void registerMobileDocRepoPages()
{
    PageRegistry::registerPage(
        QStringLiteral("MobileDocRepositoryPage"),
        [](const RouteState &, const RouteInputs &in, const RouteEntry &) -> QWidget * {
            return new MobileDocRepositoryPage(repositoryFor(in));
        },
        [](QWidget *page, const RouteState &, const RouteInputs &in, const RouteEntry &) {
        // A new controller takes over: the same repository keeps its data and mode.
        if (auto *repo = qobject_cast<MobileDocRepositoryPage *>(page))
            repo->replaceController(repositoryFor(in));
        });
    // Unlike the page above, the search is registered without an update function. A missing
    // replaceRoute reads as false.
    PageRegistry::registerPage(QStringLiteral("MobileDocRepoSearchPage"),
                               [](const RouteState &, const RouteInputs &in, const RouteEntry &) -> QWidget * {
                                   return new MobileDocRepoSearchPage(
                                       searchFor(in), in.inputs.value(QStringLiteral("replaceRoute")).toBool());
                               });
}

} // namespace tavrio
