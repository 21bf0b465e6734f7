/*
 * Holds either a value or an error in one variant. An error enters only through a Failure made by
 * fail(), so the two stay apart even when value and error types match, as in Result<std::string>.
 * The void specialisation stores only an optional error, and its absence means success.
 */
#pragma once
// A small expected-like result: either a value or an error (a user-facing text by default).
// Module borders return these instead of throwing.

#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace qvn {

template <class E>
struct Failure {
    E error;
};

// The argument type is decayed, so a std::string lvalue or temporary both yield
// Failure<std::string>.
template <class E>
Failure<std::decay_t<E>> fail(E&& error) {
    return Failure<std::decay_t<E>>{std::forward<E>(error)};
}

// Makes a string literal yield Failure<std::string> rather than Failure<const char*>.
inline Failure<std::string> fail(const char* error) { return Failure<std::string>{error}; }

template <class T, class E = std::string>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    template <class G, class = std::enable_if_t<std::is_convertible_v<G, E>>>
    Result(Failure<G> failure) : state_(std::in_place_index<1>, E(std::move(failure.error))) {}

    bool has_value() const noexcept { return state_.index() == 0; }
    explicit operator bool() const noexcept { return has_value(); }

    // std::get throws std::bad_variant_access when the result holds an error, so check has_value()
    // first.
    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const E& error() const& { return std::get<1>(state_); }
    E&& error() && { return std::get<1>(std::move(state_)); }

    template <class U>
    T value_or(U&& fallback) const& {
        return has_value() ? value() : T(std::forward<U>(fallback));
    }

private:
    std::variant<T, E> state_;
};

template <class E>
class [[nodiscard]] Result<void, E> {
public:
    // A default-constructed Result<void> is a success.
    Result() = default;
    template <class G, class = std::enable_if_t<std::is_convertible_v<G, E>>>
    Result(Failure<G> failure) : error_(E(std::move(failure.error))) {}

    bool has_value() const noexcept { return !error_.has_value(); }
    explicit operator bool() const noexcept { return has_value(); }

    const E& error() const& { return *error_; }
    E&& error() && { return std::move(*error_); }

private:
    std::optional<E> error_;
};

}  // namespace qvn
