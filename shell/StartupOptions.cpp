/*
 * Three independent steps that work on arguments and files alone. They sort the command line into
 * switches and a book path, copy a settings file once, and read the first word of a book to tell
 * its mode.
 */
#include "shell/StartupOptions.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

constexpr std::size_t kMaxFirstWord = 259;
constexpr std::size_t kShortestBookWord = 10;

} // namespace

CommandLineSwitches ParseCommandLine(const std::vector<std::string>& args)
{
    CommandLineSwitches switches;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "/logdebug")
            switches.logDebug = true;
        else if (arg == "/logerror")
            switches.logError = true;
        else if (arg == "/logtrade")
            switches.logTrade = true;
        else if (arg == "/copyupdate")
            switches.copyUpdate = true;
        else if (arg == "/forgetful")
            switches.forgetful = true;
        else if (switches.bookPath.empty() && !arg.empty())
            switches.bookPath = arg;
    }
    return switches;
}

bool SeedForexSettingsFile(const std::string& stocksIniPath, const std::string& forexIniPath)
{
    std::error_code ec;
    // An error while looking counts as if the file existed, so nothing is copied when in doubt.
    if (std::filesystem::exists(forexIniPath, ec) || ec)
        return false;
    if (!std::filesystem::is_regular_file(stocksIniPath, ec))
        return false;
    // copy_file with the default options never replaces an existing file.
    return std::filesystem::copy_file(stocksIniPath, forexIniPath, ec) && !ec;
}

BookModePreset GetBookModePreset(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return BookModePreset::None;
    std::string word;
    char c = 0;
    // On leaving the loop c already holds the first character of the word, which is why the next
    // loop appends before it reads.
    while (file.get(c) && std::isspace(static_cast<unsigned char>(c))) {
    }
    while (file && !std::isspace(static_cast<unsigned char>(c)) && word.size() < kMaxFirstWord) {
        word += c;
        if (!file.get(c))
            break;
    }
    word = word.substr(0, word.find('\0'));
    // An empty or blank file also ends here, with a word of length 0. A longer word that matches
    // no header gives None.
    if (word.size() < kShortestBookWord)
        return BookModePreset::TooOld;
    if (word == "QRNS_FILE_STOCKS")
        return BookModePreset::Stocks;
    if (word == "QRNS_FILE_FX" || word == "QRNS_FILE_FXCM")
        return BookModePreset::Forex;
    return BookModePreset::None;
}
