#pragma once

#include <QString>
#include <SQLiteCpp/Exception.h>
#include <functional>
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

// Logs a refused statement, once, where it happened. A refusal that says the
// file itself cannot be read or written (damaged, not a database, an I/O
// error, read-only) also goes to the damage observer.
void reportFailure(const char* what, const SQLite::Exception& error);

// The one observer of a damaged library (the shared state that opened it),
// told with SQLite's message on the main thread. Replaces the previous one;
// clearing takes effect only for the owner that set it.
void setDamageObserver(const void* owner, std::function<void(const QString& error)> observer);
void clearDamageObserver(const void* owner);
// Whether SQLite's (extended) result code says the file cannot be used.
bool isDamage(int resultCode);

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
