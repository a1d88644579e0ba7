#pragma once

#include <set>

#include "frelm_core/critical_section.h"

class TransponderList;

// Observer base. An observer is connected to at most one list at a time; destroying it
// disconnects it.
class Transponder
{
public:
    // Base of everything passed to observers; observers find out the kind by dynamic_cast.
    class Signal
    {
    public:
        virtual ~Signal() = default;
    };

    Transponder() : list(nullptr) {}
    virtual ~Transponder();

    Transponder(const Transponder &) = delete;
    Transponder &operator=(const Transponder &) = delete;

    virtual void test(const Signal &signal);

    void connect(TransponderList &list);
    void disconnect();
    TransponderList *connectedList() const { return list; }

private:
    friend class TransponderList;
    TransponderList *list;
};

// A lock-guarded set of observers, ordered by address. Every operation takes the list's
// recursive lock, so an observer's test() may add, remove or signal on the same thread,
// and may disconnect itself while it is being called.
class TransponderList
{
public:
    TransponderList();
    TransponderList(const TransponderList &other);
    TransponderList &operator=(const TransponderList &other);
    // Observers still connected are left disconnected (their list pointer is cleared), so
    // destroying them later does not touch the freed list.
    ~TransponderList();

    void add(Transponder &observer);
    void remove(Transponder &observer);
    void signal(const Transponder::Signal &signal);

    bool contains(const Transponder &observer) const;
    std::size_t size() const;

private:
    CriticalSection lock;
    std::set<Transponder *> observers;
};
