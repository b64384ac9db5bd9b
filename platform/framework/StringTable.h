// The program's string table and binary resources, looked up by number.
// Strings are added once at start-up by the resources module; binary
// resources (bitmaps, sounds, pages) live in the Qt resource system under
// ":/qrn/<kind>/<number>" with any file extension.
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
std::optional<std::string> FindResource(const std::string& kind, UINT id);
// The bytes of a binary resource; nullopt when there is none.
std::optional<std::string> LoadResourceBytes(const std::string& kind, UINT id);
