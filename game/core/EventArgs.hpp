#pragma once
// Type-erased event arguments and the typed wrappers around listeners, shared by the event
// dispatcher and the state machine's events.
//
// An argument travels as a std::any. A typed listener declares what it wants (bool, int, a
// component pointer, a text ...) and receives the value converted to that type; an argument that is
// missing, or holds something else, arrives as the type's default value (false, 0, "", nullptr)
// and the listener is still called. Nothing is thrown for a wrong type: senders and listeners are
// written by different people at different times and must not be able to crash each other.
//
// Two normalisations make that work for C++ callers the way it reads:
//   - a text literal ("idle") or a std::string_view travels as std::string, so a std::string
//     listener receives it;
//   - a pointer to an engine object (a component, a scene object) travels as a sky::Ref, so a
//     listener declared with a base or derived pointer type receives it when the object is of that
//     kind (and nullptr when it is not), and a queued event whose object was destroyed meanwhile
//     delivers nullptr instead of a dangling pointer.
#include "engine/core/object.hpp"

#include <any>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace ZUVEventSystem {

/// One type-erased argument; an empty std::any is a missing argument.
using Value = std::any;

/// The uniform listener every typed listener is wrapped into: three arguments in, "stay registered?" out.
using Listener = std::function<bool(const Value&, const Value&, const Value&)>;

namespace detail {
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<sky::Ref<T>> : std::true_type {
    using Target = T;
};
template <class T> constexpr bool kIsObjectPointer =
    std::is_pointer_v<T> && std::is_base_of_v<sky::Object, std::remove_cv_t<std::remove_pointer_t<T>>>;
} // namespace detail

/// Erases a value for sending (see the normalisations above).
template <class T> Value MakeValue(T&& v) {
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, Value>) {
        return std::forward<T>(v);
    } else if constexpr (std::is_same_v<D, std::nullptr_t>) {
        return Value();
    } else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
        return v ? Value(std::string(v)) : Value(std::string());
    } else if constexpr (std::is_same_v<D, std::string_view>) {
        return Value(std::string(v));
    } else if constexpr (detail::kIsObjectPointer<D>) {
        using Plain = std::remove_cv_t<std::remove_pointer_t<D>>;
        return Value(sky::Ref<sky::Object>(static_cast<sky::Object*>(const_cast<Plain*>(v))));
    } else if constexpr (detail::IsRef<D>::value) {
        return Value(sky::Ref<sky::Object>(v));
    } else {
        return Value(std::forward<T>(v));
    }
}

/// Reads an argument as T: the value when it holds a T, else T's default value.
template <class T> T ValueAs(const Value& v) {
    static_assert(std::is_default_constructible_v<T>, "listener argument types need a default value");
    if constexpr (detail::kIsObjectPointer<T>) {
        using Plain = std::remove_cv_t<std::remove_pointer_t<T>>;
        if (auto* r = std::any_cast<sky::Ref<sky::Object>>(&v)) return dynamic_cast<Plain*>(r->Get());
        return nullptr;
    } else if constexpr (detail::IsRef<T>::value) {
        using Target = typename detail::IsRef<T>::Target;
        if (auto* r = std::any_cast<sky::Ref<sky::Object>>(&v)) return T(dynamic_cast<Target*>(r->Get()));
        return T();
    } else {
        if (auto* p = std::any_cast<T>(&v)) return *p;
        return T();
    }
}

namespace detail {
template <class... Ts> struct Types {};

// The parameter types of a callable with one call signature (lambdas, functions, std::function).
template <class F> struct SignatureOf : SignatureOf<decltype(std::function{std::declval<F>()})> {};
template <class R, class... A> struct SignatureOf<std::function<R(A...)>> {
    using Args = Types<std::decay_t<A>...>;
};

template <class F, class... Ts, std::size_t... I>
bool InvokeConverted(F& action, const Value* const* args, std::index_sequence<I...>) {
    using R = std::invoke_result_t<F&, Ts...>;
    static_assert(std::is_void_v<R> || std::is_same_v<R, bool>,
                  "a listener returns bool (false: remove me) or nothing (always stays)");
    std::tuple<Ts...> converted{ValueAs<Ts>(*args[I])...};
    if constexpr (std::is_void_v<R>) {
        std::invoke(action, std::move(std::get<I>(converted))...);
        return true;
    } else {
        return std::invoke(action, std::move(std::get<I>(converted))...);
    }
}

template <class F, class... Ts> Listener Wrap(F action, Types<Ts...>) {
    static_assert(sizeof...(Ts) <= 3, "listeners take at most three arguments");
    return [action = std::move(action)](const Value& a1, const Value& a2, const Value& a3) mutable {
        const Value* args[3] = {&a1, &a2, &a3};
        return InvokeConverted<F, Ts...>(action, args, std::index_sequence_for<Ts...>{});
    };
}
} // namespace detail

/// Wraps a typed action into the uniform listener. The argument types are the explicit `Ts`, or,
/// when none are given, the action's own parameter types. Arguments beyond them are ignored.
template <class... Ts, class F> Listener MakeListener(F action) {
    if constexpr (sizeof...(Ts) == 0 && !std::is_invocable_v<F&>)
        return detail::Wrap(std::move(action), typename detail::SignatureOf<F>::Args{});
    else
        return detail::Wrap(std::move(action), detail::Types<std::decay_t<Ts>...>{});
}

} // namespace ZUVEventSystem
