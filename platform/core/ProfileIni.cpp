#include "platform/core/ProfileIni.h"

#include "platform/core/DiskProfileFiles.h"
#include "platform/core/FileChangeWatcher.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace {

// ---- Lines ------------------------------------------------------------------

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Each byte with ASCII capitals made small: a table, as names are compared
// and hashed a byte at a time on every read.
constexpr std::array<char, 256> kLowerAscii = [] {
    std::array<char, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[static_cast<std::size_t>(i)] = static_cast<char>(i >= 'A' && i <= 'Z' ? i - 'A' + 'a' : i);
    return table;
}();

char LowerAscii(char c)
{
    return kLowerAscii[static_cast<unsigned char>(c)];
}

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    if (a == b)  // most names are written as they are asked for
        return true;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

// Orders names without regard to ASCII letter case.
int CompareNames(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = static_cast<unsigned char>(LowerAscii(a[i]));
        const unsigned char y = static_cast<unsigned char>(LowerAscii(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

enum class LineKind { Blank, Comment, Header, Pair, Malformed };

struct LineInfo {
    LineKind kind = LineKind::Blank;
    std::string_view name;  // section of a header, key of a pair
    std::string_view value; // value of a pair
};

LineInfo ClassifyLine(std::string_view line)
{
    LineInfo info;
    const std::string_view t = Trim(line);
    if (t.empty())
        return info;
    if (t.front() == ';' || t.front() == '#') {
        info.kind = LineKind::Comment;
        return info;
    }
    if (t.front() == '[') {
        const std::size_t close = t.find(']');
        if (close == std::string_view::npos) {
            info.kind = LineKind::Malformed;
            return info;
        }
        info.kind = LineKind::Header;
        info.name = Trim(t.substr(1, close - 1));
        return info;
    }
    const std::size_t eq = t.find('=');
    if (eq == std::string_view::npos || Trim(t.substr(0, eq)).empty()) {
        info.kind = LineKind::Malformed;
        return info;
    }
    info.kind = LineKind::Pair;
    info.name = Trim(t.substr(0, eq));
    info.value = Trim(t.substr(eq + 1));
    return info;
}

// Whether a line is a section header by its first character that is not
// blank, without splitting it: edits look closer only at headers and at the
// lines of the section they edit.
bool StartsHeader(std::string_view line)
{
    for (char c : line) {
        if (!IsBlank(c))
            return c == '[';
    }
    return false;
}

// The UTF-8 byte-order mark. One at the start of a file marks its encoding
// and is not part of the first line; a second one right after it is text of
// that line (so "[S]" behind two marks is no section header).
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::size_t ByteOrderMarkLength(const std::string& text)
{
    return text.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0 ? kByteOrderMark.size() : 0;
}

// ---- Parsed files and their cache ---------------------------------------------

// A parsed file: its text and, for each "key=value" line inside a section,
// views of the section, key and value, sorted by a hash of the section and
// key (without regard to letter case) and then by their place in the file.
// Parsing costs two allocations however long the file is; a lookup compares
// numbers until the names themselves are checked.
struct ParsedEntry {
    std::uint64_t hash = 0; // of the section and the key
    std::uint32_t order = 0; // place in the file
    std::string_view section, key, value;
};

struct ParsedIni {
    std::string text;
    std::vector<ParsedEntry> entries;
};

// FNV-1a over the lower-cased bytes of the section, a line break (which no
// name holds) and the key.
std::uint64_t NameHash(std::string_view section, std::string_view key)
{
    std::uint64_t h = 1469598103934665603ull;
    const auto add = [&h](char c) { h = (h ^ static_cast<unsigned char>(LowerAscii(c))) * 1099511628211ull; };
    for (char c : section)
        add(c);
    add('\n');
    for (char c : key)
        add(c);
    return h;
}

bool EntryBefore(const ParsedEntry& a, const ParsedEntry& b)
{
    return a.hash != b.hash ? a.hash < b.hash : a.order < b.order;
}

std::atomic<unsigned long> g_parseCount{0};

std::shared_ptr<const ParsedIni> Parse(std::string text)
{
    ++g_parseCount;
    auto parsed = std::make_shared<ParsedIni>();
    parsed->text = std::move(text);
    const std::string_view all = parsed->text;
    parsed->entries.reserve(static_cast<std::size_t>(std::count(all.begin(), all.end(), '\n')) + 1);
    bool inSection = false;
    std::string_view section;
    std::size_t start = ByteOrderMarkLength(parsed->text);
    while (start < all.size()) {
        std::size_t end = all.find('\n', start);
        if (end == std::string_view::npos)
            end = all.size();
        const LineInfo line = ClassifyLine(all.substr(start, end - start));
        if (line.kind == LineKind::Header) {
            inSection = true;
            section = line.name;
        } else if (line.kind == LineKind::Pair && inSection) {
            const auto order = static_cast<std::uint32_t>(parsed->entries.size());
            parsed->entries.push_back({NameHash(section, line.name), order, section, line.name, line.value});
        }
        start = end + 1;
    }
    std::sort(parsed->entries.begin(), parsed->entries.end(), EntryBefore);
    return parsed;
}

using FileStamp = ProfileFileStamp;

// ---- Files ----------------------------------------------------------------------

std::atomic<ProfileFiles*> g_files{nullptr};

ProfileFiles& Files()
{
    ProfileFiles* files = g_files.load(std::memory_order_acquire);
    return files ? *files : DiskProfileFiles::Instance();
}

struct CacheEntry {
    FileStamp stamp;
    std::shared_ptr<const ParsedIni> parsed; // empty sections for a watched file that is absent
    // Watched: the entry holds while the watcher's generation is this one.
    bool watched = false;
    std::uint64_t generation = 0;
};

constexpr std::size_t kMaxCachedFiles = 64;

std::mutex& CacheMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::unordered_map<std::string, CacheEntry>& Cache()
{
    static std::unordered_map<std::string, CacheEntry> cache;
    return cache;
}

void Remember(const std::string& path, CacheEntry entry)
{
    std::lock_guard<std::mutex> lock(CacheMutex());
    auto& cache = Cache();
    if (cache.size() >= kMaxCachedFiles && !cache.count(path))
        cache.clear();
    cache[path] = std::move(entry);
}

// ---- Watching -------------------------------------------------------------------

std::atomic<bool> g_watching{false};
std::atomic<unsigned long> g_fileChecks{0};

FileChangeWatcher& Watcher()
{
    static FileChangeWatcher watcher;
    return watcher;
}

// The parse of a watched file that the watcher has seen no change to since
// it was read; null when there is none.
std::shared_ptr<const ParsedIni> StillWatched(const std::string& path, std::uint64_t generation)
{
    std::lock_guard<std::mutex> lock(CacheMutex());
    const auto& cache = Cache();
    const auto it = cache.find(path);
    if (it == cache.end() || !it->second.watched || it->second.generation != generation)
        return nullptr;
    return it->second.parsed;
}

// Marks the cached parse of a file, if it is still of the version with
// `stamp`, as known to be current while the generation stays `generation`.
std::shared_ptr<const ParsedIni> Confirm(const std::string& path, const FileStamp& stamp, bool watched,
                                         std::uint64_t generation)
{
    std::lock_guard<std::mutex> lock(CacheMutex());
    auto& cache = Cache();
    const auto it = cache.find(path);
    if (it == cache.end() || !(it->second.stamp == stamp) || !it->second.parsed)
        return nullptr;
    it->second.watched = watched;
    it->second.generation = generation;
    return it->second.parsed;
}

// The parsed file, from the cache while the file is unchanged; null when the
// file cannot be read. While files are watched, a file the watcher has seen
// no change to is served from memory without asking the disk.
std::shared_ptr<const ParsedIni> Load(const std::string& path)
{
    bool watched = false;
    std::uint64_t generation = 0;
    if (g_watching.load(std::memory_order_relaxed)) {
        FileChangeWatcher& watcher = Watcher();
        if (auto parsed = StillWatched(path, watcher.Generation()))
            return parsed;
        // Watched before it is looked at, so that no change goes unseen.
        watched = watcher.Watch(path);
        generation = watcher.Generation();
    }
    ++g_fileChecks;
    FileStamp current;
    if (!Files().Status(path, current)) {
        if (!watched || errno != ENOENT)
            return nullptr;
        // Absent until the watcher sees it made.
        static const auto kNothing = std::make_shared<const ParsedIni>();
        Remember(path, CacheEntry{FileStamp{}, kNothing, true, generation});
        return kNothing;
    }
    if (auto parsed = Confirm(path, current, watched, generation))
        return parsed;
    std::string text;
    FileStamp stamp;
    ++g_fileChecks;
    if (!Files().Read(path, text, stamp))
        return nullptr;
    auto parsed = Parse(text);
    // The stamp of the version read: a change after the status query above
    // has counted up the generation, so the entry is checked again.
    Remember(path, CacheEntry{stamp, parsed, watched, generation});
    return parsed;
}

// The first entry of `key` in `section`; null when there is none.
const ParsedEntry* Find(const ParsedIni& ini, std::string_view section, std::string_view key)
{
    section = Trim(section);
    key = Trim(key);
    const ParsedEntry wanted{NameHash(section, key), 0, {}, {}, {}};
    for (auto it = std::lower_bound(ini.entries.begin(), ini.entries.end(), wanted, EntryBefore);
         it != ini.entries.end() && it->hash == wanted.hash; ++it)
        if (SameName(it->section, section) && SameName(it->key, key))
            return &*it;
    return nullptr;
}

// The keys of `section` in file order, each once.
std::vector<std::string> SectionKeys(const ParsedIni& ini, std::string_view section)
{
    section = Trim(section);
    std::vector<const ParsedEntry*> inSection;
    for (const ParsedEntry& e : ini.entries)
        if (SameName(e.section, section))
            inSection.push_back(&e);
    // Grouped by key, each group in file order: the first of a group is the
    // key's first occurrence.
    std::sort(inSection.begin(), inSection.end(), [](const ParsedEntry* a, const ParsedEntry* b) {
        const int c = CompareNames(a->key, b->key);
        return c != 0 ? c < 0 : a->order < b->order;
    });
    std::vector<const ParsedEntry*> firsts;
    for (const ParsedEntry* e : inSection)
        if (firsts.empty() || !SameName(firsts.back()->key, e->key))
            firsts.push_back(e);
    std::sort(firsts.begin(), firsts.end(), [](const ParsedEntry* a, const ParsedEntry* b) { return a->order < b->order; });
    std::vector<std::string> keys;
    keys.reserve(firsts.size());
    for (const ParsedEntry* e : firsts)
        keys.emplace_back(e->key);
    return keys;
}

// ---- Writing ------------------------------------------------------------------

// A file's text as writes edit it: every line after the byte-order mark ends
// in '\n' (a last line without one gains it when the file is written), and
// edits change the lines in place.
struct EditText {
    std::string text;
    std::size_t body = 0; // where the lines start, after the byte-order mark
    bool crlf = false;    // new lines end in "\r\n" like the file's first line
};

EditText ToEditText(std::string text)
{
    EditText e;
    e.body = ByteOrderMarkLength(text);
    if (text.size() > e.body && text.back() != '\n')
        text += '\n';
    e.text = std::move(text);
    const std::size_t firstEnd = e.text.find('\n', e.body);
    e.crlf = firstEnd != std::string::npos && firstEnd > e.body && e.text[firstEnd - 1] == '\r';
    return e;
}

// Calls visit(start, end) for each line, `end` being the place of its '\n';
// visit returns where the next line starts (end + 1 unless it edited the
// text), or npos to stop.
template <typename Visit>
void ForEachLine(const EditText& e, Visit visit)
{
    std::size_t start = e.body;
    while (start < e.text.size()) {
        const std::size_t end = e.text.find('\n', start);
        start = visit(start, end);
    }
}

std::string_view LineAt(const EditText& e, std::size_t start, std::size_t end)
{
    return std::string_view(e.text).substr(start, end - start);
}

// Calls visit(start, end, line, info, inside) for each header and for each
// line inside a section called `section` (`inside` as of that line), as
// ForEachLine calls it; the lines of other sections are passed over.
template <typename Visit>
void ForEachLineOfSection(const EditText& e, std::string_view section, Visit visit)
{
    bool inside = false;
    ForEachLine(e, [&](std::size_t start, std::size_t end) {
        const std::string_view line = LineAt(e, start, end);
        if (!inside && !StartsHeader(line))
            return end + 1;
        const LineInfo info = ClassifyLine(line);
        if (info.kind == LineKind::Header)
            inside = SameName(info.name, section);
        return visit(start, end, line, info, inside);
    });
}

// Sets the first value of `key` inside a section called `section`; a new key
// goes after the last pair of the first such section, and a new section at
// the end of the file.
bool SetValue(EditText& e, std::string_view section, std::string_view key, const std::string& value)
{
    bool inFirst = false, seen = false, done = false;
    std::size_t insertAt = 0;
    ForEachLineOfSection(e, section, [&](std::size_t start, std::size_t end, std::string_view line,
                                         const LineInfo& info, bool inside) {
        if (info.kind == LineKind::Header) {
            inFirst = inside && !seen;
            if (inFirst) {
                seen = true;
                insertAt = end + 1;
            }
        } else if (info.kind == LineKind::Pair && inside) {
            if (SameName(info.name, key)) {
                // The line becomes "name=value", keeping its '\r'.
                const std::size_t nameStart = static_cast<std::size_t>(info.name.data() - e.text.data());
                const std::size_t nameEnd = nameStart + info.name.size();
                const std::size_t valueEnd = line.back() == '\r' ? end - 1 : end;
                e.text.replace(nameEnd, valueEnd - nameEnd, 1, '=');
                e.text.insert(nameEnd + 1, value);
                e.text.erase(start, nameStart - start);
                done = true;
                return std::string::npos;
            }
            if (inFirst)
                insertAt = end + 1;
        }
        return end + 1;
    });
    if (done)
        return true;
    const std::string_view newLine = e.crlf ? "\r\n" : "\n";
    std::string pair;
    pair.reserve(key.size() + value.size() + 3);
    pair.append(key);
    pair += '=';
    pair += value;
    pair.append(newLine);
    if (seen) {
        e.text.insert(insertAt, pair);
        return true;
    }
    e.text += '[';
    e.text.append(section);
    e.text += ']';
    e.text.append(newLine);
    e.text += pair;
    return true;
}

// Removes every line of `key` inside a section called `section`.
bool RemoveKey(EditText& e, std::string_view section, std::string_view key)
{
    bool removed = false;
    ForEachLineOfSection(e, section, [&](std::size_t start, std::size_t end, std::string_view,
                                         const LineInfo& info, bool inside) {
        if (info.kind == LineKind::Pair && inside && SameName(info.name, key)) {
            e.text.erase(start, end + 1 - start);
            removed = true;
            return start;
        }
        return end + 1;
    });
    return removed;
}

// The text of the file at `path`: empty when there is no such file; false
// when it cannot be read.
bool ReadCurrentText(const std::string& path, std::string& text, bool& existed)
{
    FileStamp stamp;
    existed = Files().Read(path, text, stamp);
    if (existed)
        return true;
    text.clear();
    return errno == ENOENT;
}

enum class SameText { Rewrite, Keep };

// Applies `edit` to the current lines of the file under its write lock and
// replaces the file when `edit` reports a change (with SameText::Keep, not
// when the lines come out as they were).
template <typename Edit>
bool ModifyFile(const std::string& path, Edit edit, SameText same = SameText::Rewrite)
{
    const std::unique_ptr<ProfileFiles::WriteLock> lock = Files().LockForWriting(path);
    if (!lock)
        return false;
    std::string text;
    bool existed = false;
    if (!ReadCurrentText(path, text, existed))
        return false;
    EditText edited = ToEditText(text);
    if (!edit(edited))
        return true;
    if (same == SameText::Keep && existed && edited.text == text)
        return true;
    std::string error;
    if (!Files().Replace(path, edited.text, error))
        return false;
    FileStamp stamp;
    if (Files().Status(path, stamp))
        Remember(path, CacheEntry{stamp, Parse(std::move(edited.text))});
    return true;
}

// ---- Batches ------------------------------------------------------------------

// One write or removal held back until the batch is saved.
struct PendingEdit {
    bool remove = false;
    std::string section, key, value;
};

bool Apply(EditText& text, const PendingEdit& e)
{
    return e.remove ? RemoveKey(text, e.section, e.key) : SetValue(text, e.section, e.key, e.value);
}

// A file written in the open batch: its edits in order and the lines they
// give, which reads in this thread see (parsed when a read first asks).
struct PendingFile {
    std::vector<PendingEdit> edits;
    std::string before; // the lines the edits were first applied to
    EditText text;
    std::shared_ptr<const ParsedIni> parsed;
};

struct OpenBatch {
    int depth = 0;
    std::vector<std::string> order; // paths as first written
    std::unordered_map<std::string, PendingFile> files;
};

// Batches are per thread: a batch holds back only its own thread's writes.
thread_local OpenBatch t_batch;

// Holds an edit back in the open batch; false when the file cannot be read.
bool HoldBack(const std::string& path, PendingEdit edit)
{
    auto found = t_batch.files.find(path);
    if (found == t_batch.files.end()) {
        PendingFile file;
        std::string text;
        bool existed = false;
        if (!ReadCurrentText(path, text, existed))
            return false;
        file.text = ToEditText(std::move(text));
        file.before = file.text.text;
        found = t_batch.files.emplace(path, std::move(file)).first;
        t_batch.order.push_back(path);
    }
    PendingFile& file = found->second;
    if (Apply(file.text, edit))
        file.parsed.reset();
    file.edits.push_back(std::move(edit));
    return true;
}

// The file as this thread's open batch has it; null when the batch has not
// written it.
std::shared_ptr<const ParsedIni> HeldBack(const std::string& path)
{
    if (t_batch.depth == 0)
        return nullptr;
    const auto found = t_batch.files.find(path);
    if (found == t_batch.files.end())
        return nullptr;
    PendingFile& file = found->second;
    if (!file.parsed)
        file.parsed = Parse(file.text.text);
    return file.parsed;
}

// Writes every file of the batch once, its edits applied in order to the
// file as it is now (so keys other writers set meanwhile stay); a file no one
// changed meanwhile takes the lines the batch already made.
bool SaveBatch(OpenBatch& batch)
{
    bool ok = true;
    for (const std::string& path : batch.order) {
        PendingFile& file = batch.files.at(path);
        ok = ModifyFile(
                 path,
                 [&](EditText& text) {
                     if (text.text == file.before) {
                         text = std::move(file.text);
                         return true;
                     }
                     for (const PendingEdit& e : file.edits)
                         Apply(text, e);
                     return true;
                 },
                 SameText::Keep) &&
             ok;
    }
    batch.order.clear();
    batch.files.clear();
    return ok;
}

bool ValidName(std::string_view name)
{
    const std::string_view t = Trim(name);
    return !t.empty() && name.find_first_of("\r\n") == std::string_view::npos;
}

bool ValidKey(std::string_view key)
{
    if (!ValidName(key) || key.find('=') != std::string_view::npos)
        return false;
    const char first = Trim(key).front();
    return first != '[' && first != ';' && first != '#';
}

bool ValidSection(std::string_view section)
{
    return ValidName(section) && section.find(']') == std::string_view::npos;
}

} // namespace

bool ReadProfileString(const std::string& path, const std::string& section, const std::string& key,
                       std::string& value)
{
    const auto held = HeldBack(path);
    const auto parsed = held ? held : Load(path);
    if (!parsed)
        return false;
    const ParsedEntry* found = Find(*parsed, section, key);
    if (!found)
        return false;
    value.assign(found->value);
    return true;
}

std::string ReadProfileString(const std::string& path, const std::string& section, const std::string& key,
                              const std::string& def)
{
    std::string value;
    return ReadProfileString(path, section, key, value) ? value : def;
}

bool WriteProfileString(const std::string& path, const std::string& section, const std::string& key,
                        const std::string& value)
{
    if (!ValidSection(section) || !ValidKey(key) || value.find_first_of("\r\n") != std::string::npos)
        return false;
    const std::string_view s = Trim(section), k = Trim(key);
    if (t_batch.depth > 0)
        return HoldBack(path, PendingEdit{false, std::string(s), std::string(k), value});
    return ModifyFile(path, [&](EditText& text) { return SetValue(text, s, k, value); });
}

bool DeleteProfileKey(const std::string& path, const std::string& section, const std::string& key)
{
    if (!ValidSection(section) || !ValidKey(key))
        return true; // such a key cannot be in the file
    const std::string_view s = Trim(section), k = Trim(key);
    if (t_batch.depth > 0)
        return HoldBack(path, PendingEdit{true, std::string(s), std::string(k), {}});
    FileStamp stamp;
    if (!Files().Status(path, stamp) && errno == ENOENT)
        return true;
    return ModifyFile(path, [&](EditText& text) { return RemoveKey(text, s, k); });
}

std::vector<std::string> ReadProfileSectionKeys(const std::string& path, const std::string& section)
{
    const auto held = HeldBack(path);
    const auto parsed = held ? held : Load(path);
    if (!parsed)
        return {};
    return SectionKeys(*parsed, section);
}

void UseProfileFiles(ProfileFiles* files)
{
    g_files.store(files, std::memory_order_release);
    ClearProfileCache();
}

void ClearProfileCache()
{
    std::lock_guard<std::mutex> lock(CacheMutex());
    Cache().clear();
}

unsigned long ProfileParseCount()
{
    return g_parseCount.load();
}

void WatchProfileFilesForChanges(bool watch)
{
    g_watching.store(watch);
}

unsigned long ProfileFileChecks()
{
    return g_fileChecks.load();
}

ProfileWriteBatch::ProfileWriteBatch()
{
    ++t_batch.depth;
}

ProfileWriteBatch::~ProfileWriteBatch()
{
    Commit();
}

bool ProfileWriteBatch::Commit()
{
    if (m_done)
        return m_saved;
    m_done = true;
    if (--t_batch.depth > 0)
        return m_saved = true; // the outer batch saves these writes with its own
    return m_saved = SaveBatch(t_batch);
}
