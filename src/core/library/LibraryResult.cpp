#include "core/library/LibraryResult.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(libraryLog, "quillory.library")
}

void Library::reportFailure(const char* what, const SQLite::Exception& error) {
    qCWarning(libraryLog, "%s failed: %s", what, error.what());
}
