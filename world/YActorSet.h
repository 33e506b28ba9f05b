// The actors a holder is asked to forget: one, or many at once when a purge
// or a clear lets a whole batch go, so that each holder checks what it
// holds once against the batch instead of once for each actor in it.
#pragma once

#include <unordered_set>

class YActor;

class YActorSet {
public:
    // One actor (none for null).
    YActorSet(const YActor* actor) : m_one(actor) {}
    explicit YActorSet(const std::unordered_set<const void*>& many) : m_many(&many) {}

    // The address is one of the actors (compare through the actor's own type).
    bool Holds(const void* address) const
    {
        if (!address) return false;
        return m_many ? m_many->count(address) != 0 : address == static_cast<const void*>(m_one);
    }
    bool IsEmpty() const { return m_many ? m_many->empty() : !m_one; }

private:
    const YActor* m_one = nullptr;
    const std::unordered_set<const void*>* m_many = nullptr;
};
