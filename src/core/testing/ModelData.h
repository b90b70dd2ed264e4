#pragma once

// The public UVL and FeatureIDE models that the interchange's tests and
// benchmarks read (TESSEL_MODEL_DATA, set by CMake). A test that needs them
// is skipped where they are missing.

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

inline std::filesystem::path ModelDataFolder()
{
    return TESSEL_MODEL_DATA;
}

inline bool HasModelData()
{
    std::error_code ec;
    return std::filesystem::is_directory(ModelDataFolder() / "uvl-models", ec);
}

// Every file below `folder` (relative to the data folder) whose name ends
// with `extension`, sorted.
inline std::vector<std::filesystem::path> ModelFiles(const std::string& folder, const std::string& extension)
{
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ModelDataFolder() / folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.size() > extension.size() &&
            name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Whether the tests read the two largest models too (Linux, Automotive02):
// the sanitizer run, many times slower, leaves them to the plain run.
inline bool WithLargeModels()
{
    return TESSEL_LARGE_MODEL_TESTS;
}

// The gzip-compressed model `name` of feature-models/, unpacked into
// `folder`; the path of the plain file.
inline std::filesystem::path UnpackedModel(const std::string& name, const std::filesystem::path& folder)
{
    const std::filesystem::path source = ModelDataFolder() / "feature-models" / (name + ".gz");
    const std::filesystem::path target = folder / name;
    const std::string command = "gzip -dc '" + source.string() + "' > '" + target.string() + "'";
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("cannot unpack " + source.string());
    return target;
}

// Every model of the data folders in the format of `extension` that the
// language allows: those of uvl-models/ but faulty/ and conversion/, then,
// with the large ones, Linux and Automotive02 unpacked into `scratch`.
inline std::vector<std::filesystem::path> EveryDataModel(const std::string& extension,
                                                         const std::filesystem::path& scratch)
{
    std::vector<std::filesystem::path> files;
    for (const auto& path : ModelFiles("uvl-models", extension))
        if (path.string().find("/faulty/") == std::string::npos &&
            path.string().find("/conversion/") == std::string::npos)
            files.push_back(path);
    if (WithLargeModels()) {
        files.push_back(UnpackedModel("linux-2.6.33.3" + extension, scratch));
        files.push_back(UnpackedModel("automotive2_4" + extension, scratch));
    }
    return files;
}
