/*
 * Clears the deleted marks in one SQLiteCpp transaction. An exception skips the commit, so the
 * transaction rolls back when it leaves scope and the message goes to error.
 */
#include "core/library/LibraryRestore.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Transaction.h>

bool LibraryRestore::restoreDeleted(SQLite::Database& database, QString* error) {
    try {
        SQLite::Transaction transaction(database);
        database.exec("update Items set deleted = 0");
        database.exec("update Channels set deleted = 0");
        database.exec("update RadioStations set deleted = 0 "
                      "where channel in (select id from Channels)");
        transaction.commit();
        return true;
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
}
