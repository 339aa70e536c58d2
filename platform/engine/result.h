#pragma once
// Result<T>: a value, or the reason there is none. The one shape for whatever parses or checks
// outside input (script lines, option values, content overrides), so a caller never has to
// remember whether a function answers with a bool and an out-string, an optional error or a
// code. Modelled on std::expected, which C++20 lacks: `return value;` succeeds,
// `return failure("why");` fails, `if (!r) return failure(r.error());` passes a failure up.
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace pounce {

// The failing side of a Result, as std::unexpected is of std::expected.
template <class E>
class Unexpected {
  public:
    explicit Unexpected(E error) : error_(std::move(error)) {}
    const E& error() const& { return error_; }
    E&& error() && { return std::move(error_); }

  private:
    E error_;
};

// A failure explained by a message, the usual kind.
inline Unexpected<std::string> failure(std::string message) {
    return Unexpected<std::string>(std::move(message));
}

// Reading the value of a failed Result is a fault of the caller, never of the input.
class BadResultAccess : public std::logic_error {
  public:
    explicit BadResultAccess(const std::string& why)
        : std::logic_error("read the value of a failed result: " + why) {}
};

template <class T, class E = std::string>
class [[nodiscard]] Result {
    static_assert(!std::is_reference_v<T>, "a Result holds its value");

  public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    template <class G>
    Result(Unexpected<G> failed) : state_(std::in_place_index<1>, std::move(failed).error()) {}

    bool has_value() const { return state_.index() == 0; }
    explicit operator bool() const { return has_value(); }

    T& value() & { return check(), std::get<0>(state_); }
    const T& value() const& { return check(), std::get<0>(state_); }
    T&& value() && { return check(), std::move(std::get<0>(state_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    template <class U>
    T value_or(U&& fallback) const& {
        return has_value() ? std::get<0>(state_) : static_cast<T>(std::forward<U>(fallback));
    }

    // The reason; only for a failed Result.
    const E& error() const& {
        if (has_value()) throw std::logic_error("read the error of a result that holds a value");
        return std::get<1>(state_);
    }

  private:
    void check() const {
        if (has_value()) return;
        if constexpr (std::is_convertible_v<const E&, std::string>)
            throw BadResultAccess(std::get<1>(state_));
        else
            throw BadResultAccess("no value");
    }

    std::variant<T, E> state_;
};

// The Result of work that yields nothing but may fail: `return {};` succeeds.
template <class E>
class [[nodiscard]] Result<void, E> {
  public:
    Result() = default;
    template <class G>
    Result(Unexpected<G> failed) : error_(std::in_place, std::move(failed).error()) {}

    bool has_value() const { return !error_.has_value(); }
    explicit operator bool() const { return has_value(); }
    void value() const {
        if (!error_) return;
        if constexpr (std::is_convertible_v<const E&, std::string>)
            throw BadResultAccess(*error_);
        else
            throw BadResultAccess("no value");
    }

    const E& error() const& {
        if (!error_) throw std::logic_error("read the error of a result that holds a value");
        return *error_;
    }

  private:
    std::optional<E> error_;
};

}  // namespace pounce
