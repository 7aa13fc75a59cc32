#pragma once

#include <QString>
#include <SQLiteCpp/Exception.h>
#include <type_traits>
#include <utility>

// What one piece of work on the library database gave: its value, or the
// failure SQLite reported, with a default value in its place. The caller
// decides what a failure shows; it converts to the value where the default
// is all it needs.
template <typename T> class LibraryResult {
public:
    LibraryResult(T value) : m_value(std::move(value)) {}
    static LibraryResult failed(const QString& error) {
        LibraryResult result{T{}};
        result.m_error = error.isNull() ? QStringLiteral("") : error;
        return result;
    }

    bool ok() const { return m_error.isNull(); }
    const QString& error() const { return m_error; }
    const T& value() const& { return m_value; }
    T value() && { return std::move(m_value); }
    operator const T&() const& { return m_value; }
    operator T() && { return std::move(m_value); }

private:
    T m_value;
    QString m_error; // null while ok
};

namespace Library {

// Logs a refused statement, once, where it happened.
void reportFailure(const char* what, const SQLite::Exception& error);

// Runs `work`, statements on the library: a statement SQLite refuses ends
// it, is logged, and comes back to the caller as a failed result.
template <typename Work>
auto attempt(const char* what, Work&& work) -> LibraryResult<std::invoke_result_t<Work>> {
    using Value = std::invoke_result_t<Work>;
    try {
        return LibraryResult<Value>(work());
    } catch (const SQLite::Exception& e) {
        reportFailure(what, e);
        return LibraryResult<Value>::failed(QString::fromUtf8(e.what()));
    }
}

} // namespace Library
