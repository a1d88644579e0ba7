/*
 * Links observers and lists in both directions: each Transponder points at its one list, the list
 * holds a set of observer pointers, and connect, disconnect and the list's destructor keep the two
 * sides matched. Signals reach observers in address order while the list's lock is held.
 */
#include "frelm_core/transponder.h"

Transponder::~Transponder()
{
    disconnect();
}

// The default reaction ignores every signal; subclasses override it.
void Transponder::test(const Signal &) {}

void Transponder::connect(TransponderList &newList)
{
    // One list at a time: leaving the old one first means it never keeps a pointer to an
    // observer that is later destroyed.
    if (list && list != &newList)
        disconnect();
    list = &newList;
    // The set ignores a duplicate insert, so connecting again to the same list leaves one entry.
    newList.add(*this);
}

void Transponder::disconnect()
{
    if (list) {
        list->remove(*this);
        list = nullptr;
    }
}

TransponderList::TransponderList() = default;

TransponderList::TransponderList(const TransponderList &other)
{
    if (&other == this)
        return;
    CriticalSectionGuard guard(other.lock);
    // The copy holds the same observers, but each still points at its original list, so
    // disconnecting removes it only there.
    observers = other.observers;
}

TransponderList &TransponderList::operator=(const TransponderList &other)
{
    if (&other == this)
        return *this;
    CriticalSectionGuard mine(lock);
    // Both locks are held so neither set changes during the copy; they are taken in
    // this-then-other order.
    CriticalSectionGuard theirs(other.lock);
    observers = other.observers;
    return *this;
}

TransponderList::~TransponderList()
{
    CriticalSectionGuard guard(lock);
    for (Transponder *observer : observers) {
        // Only observers pointing here are cleared; observers reached through a copy point at
        // another list.
        if (observer->list == this)
            observer->list = nullptr;
    }
    observers.clear();
}

void TransponderList::add(Transponder &observer)
{
    CriticalSectionGuard guard(lock);
    observers.insert(&observer);
}

void TransponderList::remove(Transponder &observer)
{
    CriticalSectionGuard guard(lock);
    observers.erase(&observer);
}

void TransponderList::signal(const Transponder::Signal &signal)
{
    CriticalSectionGuard guard(lock);
    auto it = observers.begin();
    while (it != observers.end()) {
        Transponder *observer = *it;
        ++it; // found before the call, so the observer may remove itself
        observer->test(signal);
    }
}

bool TransponderList::contains(const Transponder &observer) const
{
    CriticalSectionGuard guard(lock);
    // The cast only lets the set of non-const pointers be searched.
    return observers.count(const_cast<Transponder *>(&observer)) != 0;
}

std::size_t TransponderList::size() const
{
    CriticalSectionGuard guard(lock);
    return observers.size();
}
