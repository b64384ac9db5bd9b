// The program's string table and binary resources, looked up by number.
// Strings are added once at start-up by the resources module; binary
// resources live in the Qt resource system under ":/<kind>/<number>" with
// any file extension (":/bitmaps/1422.png", ":/wave/1440.wav").
#pragma once

#include "platform/core/WinTypes.h"

#include <optional>
#include <string>

class StringTable {
public:
    static void Add(UINT id, const std::string& text);
    // The string, or empty when there is none with that number.
    static std::string Load(UINT id);
    static bool Has(UINT id);
    static void Clear();
};

std::string LoadString(UINT id);

// The resource path of a binary resource; nullopt when there is none.
std::optional<std::string> FindResourcePath(const std::string& kind, UINT id);
// The bytes of a binary resource; nullopt when there is none.
std::optional<std::string> LoadResourceBytes(const std::string& kind, UINT id);
