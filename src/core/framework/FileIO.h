#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Reads the whole file; false with `error` saying why. Only regular files are
// read: a folder, a device or a named pipe is refused.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);

// Replaces the file at `path` so that it is never lost: the bytes go to a new
// file beside it, reach the disk, and only then take its place. A failure
// leaves whatever was at `path` as it was and says why in `error`. A symbolic
// link is followed, so the file it names is replaced, not the link.
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);
