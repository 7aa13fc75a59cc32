#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <utility>

// A content client's completion or progress callback. It "responds" while
// the function is set and its receiver, when one was given, still exists;
// an empty function is a delegate that does not respond.
template <typename... Args> class ClientDelegate {
public:
    using Function = std::function<void(Args...)>;

    ClientDelegate() = default;
    ClientDelegate(QObject* receiver, Function fn)
        : m_guarded(receiver != nullptr), m_receiver(receiver), m_fn(std::move(fn)) {}

    bool responds() const { return m_fn && (!m_guarded || m_receiver); }
    void operator()(Args... args) const {
        if (responds())
            m_fn(std::forward<Args>(args)...);
    }

private:
    bool m_guarded = false;
    QPointer<QObject> m_receiver;
    Function m_fn;
};
