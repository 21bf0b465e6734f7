#pragma once
// The quick Download popup's state, present while the main window is shaped as that popup.

#include "model/add_request.hpp"

namespace qvn {

struct QuickDownloadDialog {
    AddRequest request;
};

}  // namespace qvn
