/*
 * Each record lives both in a vector slot indexed by its id, for direct lookup, and in an
 * intrusive circular list ordered by the records' isLessThan. poly_list links the nodes embedded
 * in the elements around a sentinel head and owns them: erase and its destructor delete them.
 * sortvector fills the slot and the list position together on insert and clears both on remove or
 * erase. An element can be in only one list at a time, because its one list_node holds the links.
 */
#pragma once

// Record containers addressed by a 16-bit id and kept, at the same time, in an order of the
// records' own in an intrusive doubly linked list.

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace sortvector_detail {
// Reports a broken internal assumption of a container (fatal, source "frelm_core/sortvector").
[[noreturn]] void fatal(const char *message, unsigned line);
} // namespace sortvector_detail

// Both pointers are null while the node is in no list; isLinked and unlink rely on this.
template <class T>
struct list_node
{
    list_node *next = nullptr;
    list_node *prev = nullptr;
};

// Intrusive circular list. NodeOf is the class whose list_node the elements carry; T is the
// element type handed out by the iterators (T derives from NodeOf, NodeOf from list_node<NodeOf>).
template <class T, class NodeOf = T>
class poly_list
{
public:
    using node_type = list_node<NodeOf>;

    // The end position is the sentinel head, so with the circular links ++ from the last element
    // reaches end and ++ from end reaches the first; a default iterator stays null.
    class iterator
    {
    public:
        iterator() = default;
        explicit iterator(node_type *n) : m_node(n) {}
        T &operator*() const { return *get(); }
        T *operator->() const { return get(); }
        // Only static casts are used, so the node must really be embedded in a T.
        T *get() const { return static_cast<T *>(static_cast<NodeOf *>(m_node)); }
        node_type *node() const { return m_node; }
        iterator &operator++()
        {
            m_node = m_node ? m_node->next : nullptr;
            return *this;
        }
        iterator &operator--()
        {
            m_node = m_node ? m_node->prev : nullptr;
            return *this;
        }
        bool operator==(const iterator &o) const { return m_node == o.m_node; }
        bool operator!=(const iterator &o) const { return m_node != o.m_node; }

    private:
        node_type *m_node = nullptr;
    };

    // An empty list is the head pointing at itself, which makes begin() equal end().
    poly_list() { m_head.next = m_head.prev = &m_head; }
    ~poly_list() { erase(begin(), end()); }
    poly_list(const poly_list &) = delete;
    poly_list &operator=(const poly_list &) = delete;

    iterator begin() { return iterator(m_head.next); }
    iterator end() { return iterator(&m_head); }
    uint32_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }

    // Links el in front of the element pos designates (the head for the end).
    iterator insert(iterator pos, T *el)
    {
        // A default iterator is rejected; el must not be linked already, because its pointers are
        // overwritten.
        node_type *at = pos.node();
        if (!at)
            throw std::logic_error("poly_list iterator invalid");
        node_type *n = toNode(el);
        // These four steps splice n between at->prev and at; on an empty list at is the head, so n
        // becomes both its next and prev.
        n->next = at;
        n->prev = at->prev;
        at->prev->next = n;
        at->prev = n;
        ++m_count;
        return iterator(n);
    }

    // Takes el out of the list without deleting it.
    void unlink(T *el)
    {
        node_type *n = toNode(el);
        // Null links mean el is in no list; clearing them afterwards makes a second unlink throw.
        if (!n->next || !n->prev)
            throw std::logic_error("poly_list unlink failed as object not in list");
        n->prev->next = n->next;
        n->next->prev = n->prev;
        n->next = n->prev = nullptr;
        --m_count;
    }

    // Unlinks and deletes every element from first up to (not including) last.
    iterator erase(iterator first, iterator last)
    {
        // last must be reachable from first: if the walk meets the head before last, it throws.
        if (!last.node())
            throw std::logic_error("poly_list iterator invalid");
        while (first != last) {
            node_type *n = first.node();
            if (!n || n == &m_head || !n->next)
                throw std::logic_error("poly_list iterator invalid");
            // The successor is saved first because unlink nulls n->next.
            node_type *following = n->next;
            T *el = first.get();
            unlink(el);
            delete el;
            first = iterator(following);
        }
        return last;
    }

    iterator erase(iterator it)
    {
        // end cannot be erased.
        if (!it.node() || it.node() == &m_head)
            throw std::logic_error("poly_list iterator invalid");
        iterator following(it.node()->next);
        return erase(it, following);
    }

    // Valid for moving only while el is linked.
    static iterator iteratorOf(T *el) { return iterator(toNode(el)); }

private:
    static node_type *toNode(T *el) { return static_cast<node_type *>(static_cast<NodeOf *>(el)); }

    node_type m_head;
    uint32_t m_count = 0;
};

// id is the element's slot in its sortvector; insert assigns it.
class sortvector_el : public list_node<sortvector_el>
{
public:
    sortvector_el() = default;
    explicit sortvector_el(uint16_t id) : id(id) {}
    virtual ~sortvector_el() = default;

    // Ordering of the container's list; by default by id.
    virtual bool isLessThan(const sortvector_el &other) const { return id < other.id; }
    // A bare element carrying only this element's id, owned by the caller.
    virtual sortvector_el *cloneKey() const { return new sortvector_el(id); }

    uint16_t getId() const { return id; }
    void setId(uint16_t newId) { id = newId; }
    bool isLinked() const { return next != nullptr && prev != nullptr; }

protected:
    uint16_t id = 0;
};

// The vector slots point to the same elements the list owns; they never delete anything
// themselves.
template <class T>
class sortvector
{
public:
    using list_type = poly_list<T, sortvector_el>;
    using iterator = typename list_type::iterator;
    // As the insert id it asks for a free id to be chosen; from getNextId it means none.
    static constexpr uint32_t noId = 0xFFFFFFFFu;

    // The vector starts with min(initialSize, maximumSize) empty slots and grows by that amount.
    // With an initial size of 0 nothing can ever be inserted, because neither growth path adds
    // slots.
    sortvector(uint32_t initialSize, uint32_t maximumSize)
        : m_maxSize(maximumSize),
          m_growBy(initialSize > maximumSize ? maximumSize : initialSize)
    {
        m_vector.resize(m_growBy, nullptr);
    }
    // Deletes every element before the list's own destructor runs on an already empty list.
    virtual ~sortvector() { m_list.erase(m_list.begin(), m_list.end()); }
    sortvector(const sortvector &) = delete;
    sortvector &operator=(const sortvector &) = delete;

    bool exists(uint32_t id) const { return id < m_vector.size() && m_vector[id] != nullptr; }

    T *get(uint32_t id) const
    {
        // fatal does not return, so absent ids never reach the index.
        if (!exists(id))
            sortvector_detail::fatal("Assert: 'exists(id)' is FALSE", __LINE__);
        return m_vector[id];
    }
    T &operator[](uint32_t id) const
    {
        if (id >= m_vector.size() || m_vector[id] == nullptr)
            sortvector_detail::fatal("Assert: 'vector[id] != NULL' is FALSE", __LINE__);
        return *m_vector[id];
    }
    // The element under id, or null; for callers that check a file's references.
    T *find(uint32_t id) const { return id < m_vector.size() ? m_vector[id] : nullptr; }

    // Takes ownership of p when it returns the id used; on -1 the caller still owns p.
    int32_t insert(T *p, uint32_t id = noId)
    {
        // A null element is refused and -1 returned.
        if (!p)
            return -1;
        if (id == noId) {
            // A chosen id is the lowest free slot; only when none is free does the vector grow by
            // m_growBy, capped at m_maxSize. With 16 full slots, a grow size of 16 and a maximum
            // of 40, the vector grows to 32 slots and id 16 is used, then to 40, and after that -1
            // is returned.
            id = firstFreeSlot();
            if (id == noId) {
                uint32_t count = static_cast<uint32_t>(m_vector.size());
                uint32_t grown = count + m_growBy;
                // Keeps the sum from wrapping around 32 bits.
                if (grown < count)
                    grown = count;
                if (grown > m_maxSize)
                    grown = m_maxSize;
                if (grown > count)
                    m_vector.resize(grown, nullptr);
                id = firstFreeSlot();
                if (id == noId)
                    return -1;
            }
        } else if (id >= m_vector.size()) {
            // An explicit id grows the vector in whole multiples of m_growBy until the id fits,
            // capped at the maximum. For 16 slots, a grow size of 16 and id 40, the vector gets 16
            // + 16*2 = 48 slots, or only 40 with a maximum of 40, in which case the check below
            // fails.
            uint64_t count = m_vector.size();
            uint64_t grown =
                m_growBy == 0 ? count : count + uint64_t(m_growBy) * ((id - count) / m_growBy + 1);
            if (grown > m_maxSize)
                grown = m_maxSize;
            if (grown > count)
                m_vector.resize(static_cast<size_t>(grown), nullptr);
        }
        // An id that is still beyond the vector or already taken returns -1 and leaves p with the
        // caller.
        if (id >= m_vector.size() || m_vector[id] != nullptr)
            return -1;
        p->setId(static_cast<uint16_t>(id));
        // Walk from the back: elements inserted in ascending order link in constant time, and
        // an element equal to others goes in front of them.
        iterator pos = m_list.end();
        while (pos != m_list.begin()) {
            iterator before = pos;
            --before;
            // The first element from the back that is less than p stops the walk, so p goes right
            // after it.
            if (before->isLessThan(*p))
                break;
            pos = before;
        }
        m_list.insert(pos, p);
        m_vector[id] = p;
        // m_highestId tracks the largest occupied id, -1 when the container is empty.
        if (static_cast<int32_t>(id) > m_highestId)
            m_highestId = static_cast<int32_t>(id);
        return static_cast<int32_t>(id);
    }

    void remove(uint32_t id)
    {
        // Unlinks and deletes the element and frees its slot.
        if (!exists(id))
            sortvector_detail::fatal("Assert: 'exists(id)' is FALSE", __LINE__);
        T *el = m_vector[id];
        m_list.unlink(el);
        delete el;
        m_vector[id] = nullptr;
        lowerHighestId(id);
    }

    iterator erase(iterator it)
    {
        if (!it.node())
            throw std::logic_error("poly_list iterator invalid");
        uint32_t id = it->getId();
        // The element must be the one filed under its id, which rejects iterators of another
        // container.
        if (!exists(id) || m_vector[id] != it.get())
            sortvector_detail::fatal("Assert: 'exists(it->getId())' is FALSE", __LINE__);
        // The slot is cleared before the list erase deletes the element, since its id cannot be
        // read afterwards.
        m_vector[id] = nullptr;
        lowerHighestId(id);
        return m_list.erase(it);
    }

    // Steps through list order, not id order; noId as input asks for the first element (forward)
    // or the last. If the list order is ids 5, 2, 9, then getNextId(9, true, true) gives 5 and
    // getNextId(9, true, false) gives noId.
    uint32_t getNextId(uint32_t id, bool forward, bool wrap) const
    {
        // The iterators are non-const only; nothing is changed.
        auto &list = const_cast<list_type &>(m_list);
        if (id == noId) {
            if (list.empty())
                return noId;
            return forward ? list.begin()->getId() : (--list.end())->getId();
        }
        if (!exists(id))
            sortvector_detail::fatal("Assert: 'exists(id)' is FALSE", __LINE__);
        iterator it = list_type::iteratorOf(m_vector[id]);
        if (forward)
            ++it;
        else
            --it;
        // Stepping past either end lands on the head, which equals end().
        if (it == list.end()) {
            if (!wrap)
                return noId;
            return forward ? list.begin()->getId() : (--list.end())->getId();
        }
        return it->getId();
    }

    void clear()
    {
        // Slots are emptied but the vector keeps its size, so earlier ids stay in range.
        m_list.erase(m_list.begin(), m_list.end());
        for (auto &slot : m_vector)
            slot = nullptr;
        m_highestId = -1;
    }

    iterator begin() { return m_list.begin(); }
    iterator end() { return m_list.end(); }
    uint32_t count() const { return m_list.size(); }
    bool empty() const { return m_list.empty(); }
    // Slots allocated, as against count(), the elements held.
    uint32_t slotCount() const { return static_cast<uint32_t>(m_vector.size()); }
    uint32_t maxSize() const { return m_maxSize; }
    int32_t highestId() const { return m_highestId; }

private:
    uint32_t firstFreeSlot() const
    {
        // A linear scan, so the lowest free id always wins.
        for (size_t i = 0; i < m_vector.size(); ++i)
            if (!m_vector[i])
                return static_cast<uint32_t>(i);
        return noId;
    }
    void lowerHighestId(uint32_t removedId)
    {
        // The new highest id is searched for only when the highest was removed. With ids 0, 3 and
        // 7, removing 7 scans slots 6 to 4 and stops at 3.
        if (static_cast<int32_t>(removedId) != m_highestId)
            return;
        int32_t i = m_highestId - 1;
        while (i >= 0 && m_vector[static_cast<size_t>(i)] == nullptr)
            --i;
        m_highestId = i;
    }

    std::vector<T *> m_vector;
    list_type m_list;
    uint32_t m_maxSize;
    uint32_t m_growBy;
    int32_t m_highestId = -1;
};
