#pragma once

// Test support for the fuzzers' seeds: when TESSEL_FUZZ_SEEDS names a folder,
// the documents that the file and mirror tests save go there as seed files.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

inline void WriteFuzzSeed(const std::string& name, const std::vector<uint8_t>& bytes)
{
    const char* folder = std::getenv("TESSEL_FUZZ_SEEDS");
    if (!folder || !*folder)
        return;
    std::ofstream out(std::filesystem::path(folder) / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
