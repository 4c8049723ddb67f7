#pragma once
// Errors as values: a Result<T> holds either a value or an Error carrying the French text shown to
// the user and a precise detail for the developer. Shared code never throws.
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace kaldeo {

struct Error {
    std::string message;  // French, shown to the user as is
    std::string detail;   // for the developer: what exactly failed
};

// Discarding a Result drops its error unseen: every result is read, propagated with KALDEO_TRY,
// or explicitly ignored with a (void) cast and a reason.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::move(value)) {}
    Result(Error error) : state_(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return ok(); }
    const T& value() const& { return std::get<T>(state_); }
    T& value() & { return std::get<T>(state_); }
    T&& value() && { return std::get<T>(std::move(state_)); }
    const Error& error() const { return std::get<Error>(state_); }

private:
    std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)) {}
    bool ok() const { return !error_.has_value(); }
    explicit operator bool() const { return ok(); }
    void value() const {}
    const Error& error() const { return *error_; }

private:
    std::optional<Error> error_;
};

inline Error makeError(std::string message, std::string detail = {}) {
    return Error{std::move(message), std::move(detail)};
}

}  // namespace kaldeo

// Propagates the error of an expression returning Result<T>, else yields its value.
#define KALDEO_TRY(expr)                                     \
    ({                                                       \
        auto _kaldeo_try_result = (expr);                    \
        if (!_kaldeo_try_result.ok())                        \
            return _kaldeo_try_result.error();               \
        std::move(_kaldeo_try_result).value();               \
    })
