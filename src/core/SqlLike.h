#pragma once

#include <QString>

// Texts bound into LIKE patterns that use "\" as their escape character
// (`like ? escape '\'`): "%", "_" and "\" in the text match only themselves.
class SqlLike {
public:
    SqlLike() = delete;
    static QString escaped(const QString& text);
};
