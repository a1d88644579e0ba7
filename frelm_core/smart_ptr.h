#pragma once

#include <utility>

// Owning pointer to one object, or to nothing. Assigning another object destroys the one
// held. Operations that take ownership receive it by reference and empty it with
// release(); it cannot be copied, so ownership is never shared by accident.
template <typename T>
class smart_ptr
{
public:
    smart_ptr() = default;
    explicit smart_ptr(T *object) : m_object(object) {}
    smart_ptr(const smart_ptr &) = delete;
    smart_ptr &operator=(const smart_ptr &) = delete;
    smart_ptr(smart_ptr &&other) noexcept : m_object(other.release()) {}
    smart_ptr &operator=(smart_ptr &&other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    ~smart_ptr() { delete m_object; }

    // Destroys the object held (unless it is the one given) and holds the given one.
    smart_ptr &operator=(T *object)
    {
        reset(object);
        return *this;
    }
    void reset(T *object = nullptr)
    {
        if (object != m_object) {
            T *old = m_object;
            m_object = object;
            delete old;
        }
    }

    // Gives up ownership: the pointer becomes empty and the object lives on.
    T *release()
    {
        T *object = m_object;
        m_object = nullptr;
        return object;
    }

    T *get() const { return m_object; }
    T *operator->() const { return m_object; }
    T &operator*() const { return *m_object; }
    bool isNull() const { return m_object == nullptr; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T *m_object = nullptr;
};
