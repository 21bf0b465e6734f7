#pragma once
// A failed request as the HTTP layer reports it: what kind of failure, and the innermost text that
// explains it (the system's message where there is one).

#include <string>

namespace qvn {

enum class HttpErrorKind {
    Build,          // the request could not be made: bad address, refused scheme, bad header
    Connect,        // no connection: refused, unreachable, name not found, TLS handshake failed
    Timeout,        // a connection or a read timed out
    NoResponse,     // the response headers did not arrive within the request's limit
    RedirectLimit,  // more redirects than allowed
    Cancelled,      // the caller stopped the request
    Other,          // any other transfer failure
};

struct HttpError {
    HttpErrorKind kind = HttpErrorKind::Other;
    std::string text;         // innermost cause; may be empty
    std::string description;  // the whole error's own description, used when `text` is empty
};

}  // namespace qvn
