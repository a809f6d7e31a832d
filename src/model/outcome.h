#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <utility>
#include <variant>

namespace orvanta::model {

// Why a step did not work, as the user reads it: the reason is translated already.
struct Failure
{
    QString reason = {};
    // Where a copy of a file's old bytes is kept after a write into the file itself failed
    // and the old bytes were put back (FileReplacer); else empty.
    QString keptCopy = {};
};

// What a step that can fail gives: its value, or the Failure that says why not. Outcome<>
// carries no value. A function returns either as it is:
//
//     Outcome<QUrl> writePage()
//     {
//         if (!made)
//             return Failure{tr("No folder can be made.")};
//         return url;
//     }
//
// and its caller tests the outcome before it takes the value:
//
//     if (const Outcome<QUrl> page = writePage())
//         open(page.value());
//     else
//         show(page.reason());
template <typename T = void> class [[nodiscard]] Outcome
{
public:
    Outcome(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Outcome(Failure failure) : m_state(std::in_place_index<1>, std::move(failure)) {}

    explicit operator bool() const { return m_state.index() == 0; }

    // What the step gave; only when it worked.
    T &value() &
    {
        Q_ASSERT(*this);
        return *std::get_if<0>(&m_state);
    }
    const T &value() const &
    {
        Q_ASSERT(*this);
        return *std::get_if<0>(&m_state);
    }
    T &&value() &&
    {
        Q_ASSERT(*this);
        return std::move(*std::get_if<0>(&m_state));
    }
    T *operator->() { return &value(); }
    const T *operator->() const { return &value(); }

    // Only when the step failed.
    const Failure &failure() const
    {
        Q_ASSERT(!*this);
        return *std::get_if<1>(&m_state);
    }
    // Why the step failed; empty when it worked.
    QString reason() const { return *this ? QString() : failure().reason; }

private:
    std::variant<T, Failure> m_state;
};

template <> class [[nodiscard]] Outcome<void>
{
public:
    // It worked.
    Outcome() = default;
    Outcome(Failure failure) : m_failure(std::move(failure)) {}

    explicit operator bool() const { return !m_failure; }

    const Failure &failure() const
    {
        Q_ASSERT(m_failure);
        return *m_failure;
    }
    QString reason() const { return m_failure ? m_failure->reason : QString(); }

private:
    std::optional<Failure> m_failure;
};

} // namespace orvanta::model
