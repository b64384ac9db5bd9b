// Small system functions the shell, the data-server client and the dialogs
// share: the program's version number, opening a page in the user's browser,
// the registry's default values, the administrator test and the stream-in
// callback of long texts.
#pragma once

#include "platform/core/WinTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// ---- version numbers ---------------------------------------------------------------
// A packed version: major << 24 + minor << 16 + build << 8 + revision. The
// parts are added, not masked, so a part above 255 spills into the next byte.
// 0 stands for a missing version.
DWORD PackVersionParts(unsigned major, unsigned minor, unsigned build, unsigned revision);

// The packed product version embedded in a program file, or 0 (with one
// error-log line naming the path) when the file has none or cannot be read.
DWORD GetVersionInfoOfFile(const std::string& path);
// The packed product version of the running program, or 0.
DWORD GetMyVersionInfo();
// The four bytes of value, most significant first.
void SplitDwordBytes(DWORD value, BYTE& b1, BYTE& b2, BYTE& b3, BYTE& b4);
// "1.2.3.4" for 0x01020304.
std::string FormatVersionNumber(DWORD packed);
// FormatVersionNumber(GetMyVersionInfo()).
std::string GetMyVersionString();

// ---- browser ---------------------------------------------------------------------------
// The show mode (SW_...) is passed through to the opener; the desktop
// decides how a browser window shows.
// Opens a web address (http, https, mailto, file) or a document the program
// chose (an absolute path) through the platform's URL service, which hands it
// on as one argument. When that fails, an http or https address goes to the
// browser registered for web pages in the user's registry, as one argument of
// its own; nothing else reaches a browser's command line. Any other text is
// refused (31). Returns a value above 32 when the service took it, above 31
// when the registered browser was started.
// (The show mode has no default, so a one-argument call reaches the platform
// layer's function of the same name.)
int OpenUrlInBrowser(const std::string& url, int showMode);

// The argument list that starts a browser from its registered command line:
// the command is cut where the placeholder "%1" (with the quotes around it,
// when present) begins, split into arguments as the shell would, and the URL
// is appended as one more argument of its own (never joined into the text).
std::vector<std::string> BrowserCommandArguments(const std::string& commandLine, const std::string& url);

// ---- registry --------------------------------------------------------------------------
using HKEY = std::uintptr_t;
constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
constexpr int ERROR_SUCCESS = 0;
constexpr int ERROR_FILE_NOT_FOUND = 2;

// Copies the default (unnamed) text value of the key into output (capacity
// outputSize bytes, always terminated) and returns ERROR_SUCCESS, or returns
// ERROR_FILE_NOT_FOUND with output untouched when the key or its default value
// is absent. The current user's registry stands for HKEY_CURRENT_USER, and its
// "Software\Classes" key for HKEY_CLASSES_ROOT; the machine-wide keys have no
// counterpart and are never found.
int ReadRegistryDefaultValue(HKEY root, const std::string& subKey, char* output, int outputSize);

// ---- rights ------------------------------------------------------------------------------
// True when the process runs with the rights of the superuser.
BOOL IsRunningAsAdmin();

// ---- stream-in callback -------------------------------------------------------------------
// Feeds a long text to a text control piece by piece. cookie is the address of
// the std::string that holds the rest of the text; each call moves at most
// requested bytes of it into buffer, stores the count in *delivered and removes
// them from the text. Delivering 0 ends the stream. Always returns 0.
DWORD StreamTextCallback(std::uintptr_t cookie, BYTE* buffer, LONG requested, LONG* delivered);
