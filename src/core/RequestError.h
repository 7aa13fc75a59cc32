#pragma once

#include <QString>

// Why a request failed, in the codes of the URL loading errors the content
// clients reason about (the fail-over looks at the code and the address).
struct RequestError {
    enum Code : int {
        Unknown = -1,
        Cancelled = -999,
        BadURL = -1000,
        TimedOut = -1001,
        UnsupportedURL = -1002,
        CannotFindHost = -1003,
        CannotConnectToHost = -1004,
        NetworkConnectionLost = -1005,
        DNSLookupFailed = -1006,
        HTTPTooManyRedirects = -1007,
        NotConnectedToInternet = -1009,
        BadServerResponse = -1011,        // also a status outside 200-299
        DataLengthExceedsMaximum = -1103, // a body longer than the request may take
        CannotDecodeContentData = -1016,  // a content type that was not accepted
        SecureConnectionFailed = -1200,
        CannotWriteToFile = -3003,
        BadJSON = 3840,
    };

    int code = Unknown;
    QString failingUrl; // the address of the request that failed
    int httpStatus = 0; // 0 when no status was received
};
