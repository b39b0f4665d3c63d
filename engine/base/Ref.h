#pragma once

#include <cstdint>
#include <utility>

namespace eng {

// Intrusive reference count shared by every engine object. Objects start with a
// count of zero; the first RefPtr that takes them owns them.
class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() = default;

    void retain() { ++refCount_; }
    void release()
    {
        if (--refCount_ == 0) {
            delete this;
        }
    }
    [[nodiscard]] std::uint32_t referenceCount() const { return refCount_; }

private:
    std::uint32_t refCount_ = 0;
};

template <typename T> class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* object) : ptr_(object) { acquire(); }
    RefPtr(const RefPtr& other) : ptr_(other.ptr_) { acquire(); }
    RefPtr(RefPtr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
    template <typename U> RefPtr(const RefPtr<U>& other) : ptr_(other.get()) { acquire(); }
    ~RefPtr() { drop(); }

    // Copy-and-swap: assigning a pointer to itself keeps its count right.
    RefPtr& operator=(const RefPtr& other) // NOLINT(bugprone-unhandled-self-assignment)
    {
        RefPtr(other).swap(*this);
        return *this;
    }
    RefPtr& operator=(RefPtr&& other) noexcept
    {
        RefPtr(std::move(other)).swap(*this);
        return *this;
    }
    RefPtr& operator=(T* object)
    {
        RefPtr(object).swap(*this);
        return *this;
    }

    void swap(RefPtr& other) noexcept { std::swap(ptr_, other.ptr_); }
    void reset() { RefPtr().swap(*this); }

    [[nodiscard]] T* get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    T& operator*() const { return *ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }

    friend bool operator==(const RefPtr& a, const RefPtr& b) { return a.ptr_ == b.ptr_; }
    friend bool operator==(const RefPtr& a, const T* b) { return a.ptr_ == b; }
    friend bool operator==(const RefPtr& a, std::nullptr_t) { return a.ptr_ == nullptr; }

private:
    void acquire()
    {
        if (ptr_) {
            ptr_->retain();
        }
    }
    void drop()
    {
        if (ptr_) {
            std::exchange(ptr_, nullptr)->release();
        }
    }

    T* ptr_ = nullptr;
};

// Builds an object and runs its init(args...); an object whose init fails is
// destroyed and an empty pointer is returned.
template <typename T, typename... Args> RefPtr<T> makeInitialized(Args&&... args)
{
    RefPtr<T> object(new T());
    if (!object->init(std::forward<Args>(args)...)) {
        return {};
    }
    return object;
}

template <typename To, typename From> RefPtr<To> dynamicPointerCast(const RefPtr<From>& from)
{
    return RefPtr<To>(dynamic_cast<To*>(from.get()));
}

} // namespace eng
