#pragma once

#include "crdt/types/abstract_type.h"

namespace crdt {

// Shared map from string keys to values; entries written before integration
// are replayed then.
class YMap final : public AbstractType
{
public:
    YMap();
    ~YMap() override;

    void set(const QString &key, const Any &value);
    Any get(const QString &key) const;
    void remove(const QString &key);
    bool containsKey(const QString &key) const;
    Any getPrelim(const QString &key) const;
    AnyMap toJsonMap() const;
    // Entries written before the map joined a document.
    qsizetype prelimSize() const { return prelim() ? prelim()->size() : 0; }

    void integrate(YDoc *doc, Item *item) override;
    std::shared_ptr<AbstractType> copyEmpty() const override;
    int typeRef() const override { return 1; }
    std::shared_ptr<YEvent> makeEvent(Transaction &tr) override;
    QString typeName() const override { return QStringLiteral("YMap"); }

private:
    // Made by the first write before integration; a map in a document keeps none.
    struct Prelim final : KindSide
    {
        AnyMap entries;
    };
    AnyMap *prelim() const
    {
        auto *side = static_cast<Prelim *>(kindSide());
        return side ? &side->entries : nullptr;
    }
};

static_assert(sizeof(YMap) <= 72, "a map and its count fit a 96-byte heap chunk");

} // namespace crdt
