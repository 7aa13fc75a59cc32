/*
 * Collects the appearance hooks of view controllers in one ordered list: Logged<Base> overrides
 * the four hooks of any controller class so each appends "name:hook" to a shared HookLog, and
 * take() hands a test the entries since its last call and empties the log.
 */
#pragma once

#include "platform/NavigationController.h"
#include "platform/TabBarController.h"

#include <QStringList>

// Appearance hooks as "name:will-appear", "name:did-disappear", ... in order.
struct HookLog {
    QStringList entries;
    QStringList take() { return std::exchange(entries, {}); }
};

template <typename Base> class Logged : public Base {
public:
    Logged(const QString& name, HookLog& log) : m_name(name), m_log(log) { Base::setTitle(name); }
    void viewWillAppear(bool) override { m_log.entries << m_name + ":will-appear"; }
    void viewDidAppear(bool) override { m_log.entries << m_name + ":did-appear"; }
    void viewWillDisappear(bool) override { m_log.entries << m_name + ":will-disappear"; }
    void viewDidDisappear(bool) override { m_log.entries << m_name + ":did-disappear"; }

private:
    QString m_name;
    // Held by reference, so the log must outlive every controller that writes to it.
    HookLog& m_log;
};

using LoggedController = Logged<ViewController>;
using LoggedNavigation = Logged<NavigationController>;
using LoggedTabs = Logged<TabBarController>;
