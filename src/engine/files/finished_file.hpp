#pragma once
// The finished file of a Completed download, deleted only when it is the file that download wrote:
// a regular file (never through a symbolic link), written between the download's start and its
// finish, of the length the download ended with. A file the download only found in place (a video
// the tool reported as already downloaded) or one that replaced it later stays.

#include "model/download.hpp"
#include "platform/files/file_removal.hpp"

namespace qvn {

bool is_own_finished_file(const Download& record, const FileFacts& facts);

GuardedRemoval remove_finished_file(const Download& record);

}  // namespace qvn
