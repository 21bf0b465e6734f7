#include "platform/x11/selection_owner.hpp"

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <xcb/xcb.h>

namespace qvn {

bool clipboard_owned_by_this_client(_XDisplay* display) {
    if (display == nullptr) return false;
    const Window owner = XGetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False));
    if (owner == None) return false;
    // The bits outside the mask are the same for every resource one client creates.
    const xcb_setup_t* setup = xcb_get_setup(XGetXCBConnection(display));
    if (setup == nullptr) return false;
    const unsigned long client_bits = ~static_cast<unsigned long>(setup->resource_id_mask);
    return (owner & client_bits) == (setup->resource_id_base & client_bits);
}

}  // namespace qvn
