/*
 * Finds picture files in the "Flags" folder and decides whether a given path really leads into it.
 * Both lookups start from GetFlagFolder and take file-system errors as error codes, so a missing
 * folder gives false or an empty string instead of an exception.
 */
#include "tools/FlagPictures.h"

#include "foundation/DataFolder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

std::string GetFlagFolder()
{
    return (fs::path(GetDataFolder()) / "Flags").string();
}

bool IsFlagPicturePath(const std::string& path)
{
    if (path.empty())
        return false;
    std::error_code ec;
    const fs::path folder = fs::canonical(GetFlagFolder(), ec);
    if (ec)
        return false;
    fs::path candidate(path);
    if (candidate.is_relative())
        candidate = folder / candidate;
    const fs::path real = fs::canonical(candidate, ec);
    if (ec || !fs::is_regular_file(real, ec) || ec)
        return false;
    // Inside: the folder is a strict prefix of the file's path, component by component.
    auto f = folder.begin();
    // Comparing whole components, not characters, keeps a sibling such as "Flags2/a.png" from
    // passing as inside "Flags".
    auto r = real.begin();
    for (; f != folder.end(); ++f, ++r) {
        if (r == real.end() || *f != *r)
            return false;
    }
    return r != real.end();
}

std::string FirstFlagPicture()
{
    std::error_code ec;
    std::vector<std::string> files;
    for (fs::directory_iterator it(GetFlagFolder(), ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec))
            files.push_back(it->path().string());
    }
    if (files.empty())
        return {};
    return *std::min_element(files.begin(), files.end());
}
