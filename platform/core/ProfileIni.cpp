#include "platform/core/ProfileIni.h"

#include "platform/core/DiskProfileFiles.h"
#include "platform/core/FileChangeWatcher.h"

#include <atomic>
#include <cerrno>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace {

// ---- Lines ------------------------------------------------------------------

std::string_view Trim(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// Hash and equality of names without regard to ASCII letter case, usable with
// string_view keys so lookups need no lower-cased copy.
struct NoCaseHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const
    {
        std::size_t h = 1469598103934665603ull;
        for (char c : s) {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
            h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        }
        return h;
    }
};

struct NoCaseEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return SameName(a, b); }
};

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

// The UTF-8 byte-order mark. One at the start of a file marks its encoding
// and is not part of the first line; a second one right after it is text of
// that line (so "[S]" behind two marks is no section header).
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::size_t ByteOrderMarkLength(const std::string& text)
{
    return text.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0 ? kByteOrderMark.size() : 0;
}

// Splits text after its byte-order mark into lines without their '\n' (a
// '\r' before it stays).
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = ByteOrderMarkLength(text);
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.emplace_back(text, start, end - start);
        start = end + 1;
    }
    return lines;
}

// ---- Parsed files and their cache ---------------------------------------------

struct ParsedSection {
    std::unordered_map<std::string, std::string, NoCaseHash, NoCaseEqual> values;
    std::vector<std::string> keys; // as first written, file order
};

struct ParsedIni {
    std::unordered_map<std::string, ParsedSection, NoCaseHash, NoCaseEqual> sections;
};

std::atomic<unsigned long> g_parseCount{0};

std::shared_ptr<const ParsedIni> Parse(const std::string& text)
{
    ++g_parseCount;
    auto parsed = std::make_shared<ParsedIni>();
    ParsedSection* current = nullptr;
    std::size_t start = ByteOrderMarkLength(text);
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const LineInfo line = ClassifyLine(std::string_view(text).substr(start, end - start));
        if (line.kind == LineKind::Header) {
            current = &parsed->sections.try_emplace(std::string(line.name)).first->second;
        } else if (line.kind == LineKind::Pair && current) {
            auto [it, inserted] = current->values.try_emplace(std::string(line.name), line.value);
            if (inserted)
                current->keys.emplace_back(line.name);
        }
        start = end + 1;
    }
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

const std::string* Find(const ParsedIni& ini, const std::string& section, const std::string& key)
{
    const auto s = ini.sections.find(Trim(section));
    if (s == ini.sections.end())
        return nullptr;
    const auto k = s->second.values.find(Trim(key));
    return k == s->second.values.end() ? nullptr : &k->second;
}

// ---- Writing ------------------------------------------------------------------

struct Lines {
    std::string byteOrderMark; // the file's leading mark, written back as it was
    std::vector<std::string> text;
    bool crlf = false; // new lines end in "\r\n" like the file's first line
};

// Index range [first, last) of each section called `section`, in file order.
struct SectionRange {
    std::size_t header, end;
};

std::vector<SectionRange> FindSections(const Lines& lines, std::string_view section)
{
    std::vector<SectionRange> ranges;
    bool inside = false;
    for (std::size_t i = 0; i < lines.text.size(); ++i) {
        const LineInfo info = ClassifyLine(lines.text[i]);
        if (info.kind != LineKind::Header)
            continue;
        if (inside)
            ranges.back().end = i;
        inside = SameName(info.name, section);
        if (inside)
            ranges.push_back({i, lines.text.size()});
    }
    return ranges;
}

std::string NewLine(const Lines& lines, std::string text)
{
    if (lines.crlf)
        text += '\r';
    return text;
}

bool SetValue(Lines& lines, std::string_view section, std::string_view key, const std::string& value)
{
    const auto ranges = FindSections(lines, section);
    for (const auto& r : ranges) {
        for (std::size_t i = r.header + 1; i < r.end; ++i) {
            const LineInfo info = ClassifyLine(lines.text[i]);
            if (info.kind == LineKind::Pair && SameName(info.name, key)) {
                const bool cr = !lines.text[i].empty() && lines.text[i].back() == '\r';
                std::string line = std::string(info.name) + "=" + value;
                if (cr)
                    line += '\r';
                lines.text[i] = std::move(line);
                return true;
            }
        }
    }
    const std::string pair = NewLine(lines, std::string(key) + "=" + value);
    if (!ranges.empty()) {
        const SectionRange& r = ranges.front();
        std::size_t after = r.header + 1;
        for (std::size_t i = r.header + 1; i < r.end; ++i)
            if (ClassifyLine(lines.text[i]).kind == LineKind::Pair)
                after = i + 1;
        lines.text.insert(lines.text.begin() + static_cast<std::ptrdiff_t>(after), pair);
        return true;
    }
    std::string header(1, '[');
    header.append(section);
    header += ']';
    lines.text.push_back(NewLine(lines, std::move(header)));
    lines.text.push_back(pair);
    return true;
}

bool RemoveKey(Lines& lines, std::string_view section, std::string_view key)
{
    bool removed = false;
    const auto ranges = FindSections(lines, section);
    for (auto r = ranges.rbegin(); r != ranges.rend(); ++r) {
        for (std::size_t i = r->end; i-- > r->header + 1;) {
            const LineInfo info = ClassifyLine(lines.text[i]);
            if (info.kind == LineKind::Pair && SameName(info.name, key)) {
                lines.text.erase(lines.text.begin() + static_cast<std::ptrdiff_t>(i));
                removed = true;
            }
        }
    }
    return removed;
}

Lines ToLines(const std::string& text)
{
    Lines lines;
    lines.byteOrderMark = text.substr(0, ByteOrderMarkLength(text));
    lines.text = SplitLines(text);
    lines.crlf = !lines.text.empty() && !lines.text.front().empty() && lines.text.front().back() == '\r';
    return lines;
}

std::string ToText(const Lines& lines, std::size_t sizeHint)
{
    std::string out = lines.byteOrderMark;
    out.reserve(sizeHint + 128);
    for (const auto& line : lines.text) {
        out += line;
        out += '\n';
    }
    return out;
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
    Lines lines = ToLines(text);
    if (!edit(lines))
        return true;
    const std::string out = ToText(lines, text.size());
    if (same == SameText::Keep && existed && out == text)
        return true;
    std::string error;
    if (!Files().Replace(path, out, error))
        return false;
    FileStamp stamp;
    if (Files().Status(path, stamp))
        Remember(path, CacheEntry{stamp, Parse(out)});
    return true;
}

// ---- Batches ------------------------------------------------------------------

// One write or removal held back until the batch is saved.
struct PendingEdit {
    bool remove = false;
    std::string section, key, value;
};

bool Apply(Lines& lines, const PendingEdit& e)
{
    return e.remove ? RemoveKey(lines, e.section, e.key) : SetValue(lines, e.section, e.key, e.value);
}

// A file written in the open batch: its edits in order and the lines they
// give, which reads in this thread see (parsed when a read first asks).
struct PendingFile {
    std::vector<PendingEdit> edits;
    Lines lines;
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
        file.lines = ToLines(text);
        found = t_batch.files.emplace(path, std::move(file)).first;
        t_batch.order.push_back(path);
    }
    PendingFile& file = found->second;
    if (Apply(file.lines, edit))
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
        file.parsed = Parse(ToText(file.lines, 0));
    return file.parsed;
}

// Writes every file of the batch once, its edits applied in order to the
// file as it is now (so keys other writers set meanwhile stay).
bool SaveBatch(OpenBatch& batch)
{
    bool ok = true;
    for (const std::string& path : batch.order) {
        const PendingFile& file = batch.files.at(path);
        ok = ModifyFile(
                 path,
                 [&](Lines& lines) {
                     for (const PendingEdit& e : file.edits)
                         Apply(lines, e);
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
    const std::string* found = Find(*parsed, section, key);
    if (!found)
        return false;
    value = *found;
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
    return ModifyFile(path, [&](Lines& lines) { return SetValue(lines, s, k, value); });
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
    return ModifyFile(path, [&](Lines& lines) { return RemoveKey(lines, s, k); });
}

std::vector<std::string> ReadProfileSectionKeys(const std::string& path, const std::string& section)
{
    const auto held = HeldBack(path);
    const auto parsed = held ? held : Load(path);
    if (!parsed)
        return {};
    const auto s = parsed->sections.find(Trim(section));
    return s == parsed->sections.end() ? std::vector<std::string>{} : s->second.keys;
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
