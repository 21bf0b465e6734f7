#pragma once
// Whether this program holds the clipboard, asked on the connection that took it.

struct _XDisplay;

namespace qvn {

// True when the CLIPBOARD selection's owner is a window of the client that `display` connects as
// (the X server hands each client its own range of window ids).
bool clipboard_owned_by_this_client(_XDisplay* display);

}  // namespace qvn
