#pragma once
// A counted reference to an object that carries its own holder count in a
// member `refCount`: making or copying a reference adds one, dropping one
// subtracts one, and the object is deleted when the count reaches 0.

#include <utility>

namespace Rozideve {

template <typename T>
class CountedRef {
public:
    CountedRef() = default;
    explicit CountedRef(T* object) : target(object) { Retain(); }
    CountedRef(const CountedRef& other) : target(other.target) { Retain(); }
    CountedRef(CountedRef&& other) noexcept : target(std::exchange(other.target, nullptr)) {}
    CountedRef& operator=(CountedRef other) noexcept
    {
        std::swap(target, other.target);
        return *this;
    }
    ~CountedRef() { Release(); }

    T* get() const { return target; }
    T* operator->() const { return target; }
    T& operator*() const { return *target; }
    explicit operator bool() const { return target != nullptr; }
    void reset() { CountedRef().swap(*this); }
    void swap(CountedRef& other) noexcept { std::swap(target, other.target); }

private:
    void Retain()
    {
        if (target) ++target->refCount;
    }
    void Release()
    {
        if (target && --target->refCount == 0) delete target;
        target = nullptr;
    }

    T* target = nullptr;
};

}  // namespace Rozideve
