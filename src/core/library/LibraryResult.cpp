/*
 * Logs library failures and passes those that mean a damaged file to a single observer held in a
 * function-local static. Setting the observer replaces it; clearing it needs the same owner
 * pointer.
 */
#include "core/library/LibraryResult.h"

#include <QLoggingCategory>
#include <sqlite3.h>

namespace {
Q_LOGGING_CATEGORY(libraryLog, "quillory.library")

struct DamageObserver {
    const void* owner = nullptr;
    std::function<void(const QString&)> observer;
};

DamageObserver& damageObserver() {
    static DamageObserver observer;
    return observer;
}
} // namespace

void Library::reportFailure(const char* what, const SQLite::Exception& error) {
    qCWarning(libraryLog, "%s failed: %s", what, error.what());
    const DamageObserver& damage = damageObserver();
    if (damage.observer && isDamage(error.getErrorCode()))
        damage.observer(QString::fromUtf8(error.what()));
}

void Library::setDamageObserver(const void* owner,
                                std::function<void(const QString& error)> observer) {
    damageObserver() = {owner, std::move(observer)};
}

void Library::clearDamageObserver(const void* owner) {
    if (damageObserver().owner == owner)
        damageObserver() = {};
}

bool Library::isDamage(int resultCode) {
    // Only the primary code in the low byte counts, so an extended code such as SQLITE_IOERR_READ
    // (266) maps to SQLITE_IOERR (10).
    switch (resultCode & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
        return true;
    default:
        return false;
    }
}
