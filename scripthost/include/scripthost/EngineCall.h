// SPDX-License-Identifier: GPL-3.0-or-later
// How the script engine calls the host's functions. The engine keeps a
// script's values on its own stack of 32-bit words and hands a host
// function references into it, so a string or a double argument, in or
// out, may sit on a 4-byte boundary where its type needs 8. x86-64 reads
// such values correctly, but nothing of ours should work on one: the host
// functions are registered through engineFunction or engineMethod, whose
// wrapper copies each such value of the engine into one of its own before
// the function runs, and writes an out value back after it. This file is
// the only code that touches the engine's values in place.
#pragma once

#include <angelscript.h>

#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

namespace scriptel {

namespace engine_call {

// A type whose values the engine's stack may hold misaligned.
template <typename T>
concept Realigned = alignof(T) > 4 && (std::is_same_v<T, std::string> || std::is_trivially_copyable_v<T>);

// A copy of the engine's value, read in place.
template <typename T>
T copyOf(const T* value)
{
    if constexpr (std::is_same_v<T, std::string>)
        return std::string(value->data(), value->size());
    else
        return *value;
}

// An argument as the engine passes it and as the function receives it:
// anything else passes as it is.
template <typename T>
struct Argument {
    using Passed = T;
    explicit Argument(T passed) : value(std::forward<T>(passed)) {}
    T get() { return std::forward<T>(value); }
    T value;
};

// A value the function reads: a copy of the engine's.
template <Realigned T>
struct Argument<const T&> {
    using Passed = const T*;
    explicit Argument(Passed passed) : value(copyOf(passed)) {}
    const T& get() { return value; }
    T value;
};

// A value the function writes: a copy of the engine's, given back to the
// engine when the function has returned.
template <Realigned T>
struct Argument<T&> {
    using Passed = T*;
    explicit Argument(Passed passed) : target(passed), value(copyOf(passed)) {}
    ~Argument()
    {
        if constexpr (std::is_same_v<T, std::string>)
            target->assign(value.data(), value.size());
        else
            *target = value;
    }
    Argument(const Argument&) = delete;
    Argument& operator=(const Argument&) = delete;
    T& get() { return value; }
    T* target;
    T value;
};

// Calls the function with the arguments as it takes them; a written string
// goes back to the engine once the call has returned.
template <typename... A, typename F>
decltype(auto) callWith(F&& function, typename Argument<A>::Passed... passed)
{
    std::tuple<Argument<A>...> taken(passed...);
    return std::apply([&](Argument<A>&... argument) -> decltype(auto) { return function(argument.get()...); },
                      taken);
}

template <auto Function>
struct FunctionCall;

template <typename R, typename... A, R (*Function)(A...)>
struct FunctionCall<Function> {
    static R call(typename Argument<A>::Passed... passed) { return callWith<A...>(Function, passed...); }
};

template <auto Method>
struct MethodCall;

template <typename C, typename R, typename... A, R (C::*Method)(A...)>
struct MethodCall<Method> {
    static R call(C* self, typename Argument<A>::Passed... passed)
    {
        return callWith<A...>([self](auto&&... a) -> R { return (self->*Method)(std::forward<decltype(a)>(a)...); },
                              passed...);
    }
};

template <typename C, typename R, typename... A, R (C::*Method)(A...) const>
struct MethodCall<Method> {
    static R call(const C* self, typename Argument<A>::Passed... passed)
    {
        return callWith<A...>([self](auto&&... a) -> R { return (self->*Method)(std::forward<decltype(a)>(a)...); },
                              passed...);
    }
};

} // namespace engine_call

// A global function (or one taking its object first) for the engine, to be
// registered with asCALL_CDECL or asCALL_CDECL_OBJFIRST.
template <auto Function>
AS_NAMESPACE_QUALIFIER asSFuncPtr engineFunction()
{
    return AS_NAMESPACE_QUALIFIER asFunctionPtr(engine_call::FunctionCall<Function>::call);
}

// A method for the engine, to be registered with asCALL_CDECL_OBJFIRST.
template <auto Method>
AS_NAMESPACE_QUALIFIER asSFuncPtr engineMethod()
{
    return AS_NAMESPACE_QUALIFIER asFunctionPtr(engine_call::MethodCall<Method>::call);
}

} // namespace scriptel
