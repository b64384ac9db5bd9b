// The flag pictures of the data folder's "Flags" folder.
#pragma once

#include <string>

// The "Flags" folder of the data folder.
std::string GetFlagFolder();

// True when path names a regular file inside the "Flags" folder (links
// resolved, so no path can climb out of it). A relative path is taken inside
// the folder.
bool IsFlagPicturePath(const std::string& path);

// The first regular file of the "Flags" folder in name order; empty when none.
std::string FirstFlagPicture();
