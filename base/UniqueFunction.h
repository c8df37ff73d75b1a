// A move-only callable: what a call handed to another thread or a later time carries. Unlike std::function it
// holds callables that can only be moved (those that own a handle, a buffer, a unique_ptr), and it is never
// copied by mistake.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

template <class Signature>
class UniqueFunction;

template <class Result, class... Args>
class UniqueFunction<Result(Args...)> {
public:
    UniqueFunction() = default;
    template <class Callable, class = std::enable_if_t<!std::is_same_v<std::decay_t<Callable>, UniqueFunction>>>
    UniqueFunction(Callable&& callable)  // converts implicitly, as std::function does
        : callable_(std::make_unique<Holder<std::decay_t<Callable>>>(std::forward<Callable>(callable)))
    {
    }
    UniqueFunction(UniqueFunction&&) noexcept = default;
    UniqueFunction& operator=(UniqueFunction&&) noexcept = default;
    UniqueFunction(const UniqueFunction&) = delete;
    UniqueFunction& operator=(const UniqueFunction&) = delete;

    explicit operator bool() const { return callable_ != nullptr; }
    // Calls what it holds; it must hold something.
    Result operator()(Args... args) { return callable_->Call(std::forward<Args>(args)...); }

private:
    struct Callable {
        virtual ~Callable() = default;
        virtual Result Call(Args... args) = 0;
    };
    template <class Type>
    struct Holder : Callable {
        explicit Holder(Type&& value) : value(std::move(value)) {}
        explicit Holder(const Type& value) : value(value) {}
        Result Call(Args... args) override { return value(std::forward<Args>(args)...); }
        Type value;
    };

    std::unique_ptr<Callable> callable_;
};
