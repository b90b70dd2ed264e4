#pragma once

#include "core/CoreInternal.h"

#include <cstdint>
#include <string>
#include <vector>

// Reads the whole file; false with `error` saying why. Only regular files are
// read: a folder, a device or a named pipe is refused.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);

// How the new file of a save is made before it takes the target's place.
enum class SaveFile {
    // Without a name (O_TMPFILE) until it is complete, so that nothing is
    // left behind when the process dies; where the file system cannot, the
    // named kind is used.
    Unnamed,
    // Under a short temporary name of fixed length beside the target.
    Named,
};

// Replaces the file at `path` so that it is never lost: the bytes go to a new
// file beside it, reach the disk, and only then take its place, with the old
// file's mode and, where the process may, its owner and group. Symbolic links
// are followed, so the file they name is replaced (or made, for a link to a
// name that does not exist), not the link. Only a regular file that may be
// written is replaced. A failure leaves whatever was at `path` as it was and
// says why in `error`; so does a write that the user stops, which then
// throws COperationCancelled once the new file is gone.
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error,
                         SaveFile kind = SaveFile::Unnamed);
