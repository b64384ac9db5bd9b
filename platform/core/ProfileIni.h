// Private-profile functions over INI files: lines "key=value" in sections
// "[name]".
//
// - Section and key names match without regard to ASCII letter case; blanks
//   around names and values are not part of them. The first occurrence wins
//   when a name repeats.
// - A value is read back whole, however long.
// - One UTF-8 byte-order mark at the start of the file marks its encoding: it
//   is not part of the first line, and a write keeps it as it was. A further
//   mark after it is text of the first line, so that line is never a section
//   header.
// - Lines that are neither a section header, a "key=value" pair, a comment
//   (";" or "#") nor blank are skipped when reading and kept when writing.
// - A write creates the file, the section or the key as needed, replaces a
//   value in place and keeps every other line as it was. It reads the file
//   afresh and replaces it through a temporary file renamed over it, all under
//   an advisory lock on "<path>.lock", so writers in several threads or
//   processes never lose each other's keys and readers never see a partial
//   file.
// - A write also removes the temporary files that writes of the same file
//   left when they were killed ("<path>.tmp" and six letters or digits).
// - Parsed files are cached by path, size, modification time (nanoseconds),
//   inode and change time, so repeated reads of an unchanged file do not
//   parse it again. Each read asks the disk for the file's status, unless
//   files are watched (WatchProfileFilesForChanges).
#pragma once

#include <string>
#include <vector>

class ProfileFiles;

// The value of `key` in `section`; false (value untouched) when the file,
// the section or the key is absent.
bool ReadProfileString(const std::string& path, const std::string& section, const std::string& key,
                       std::string& value);

// The value of `key` in `section`, or `def` when absent.
std::string ReadProfileString(const std::string& path, const std::string& section, const std::string& key,
                              const std::string& def);

// Sets `key` in `section` to `value`. False when the file cannot be written,
// or when a name is empty or holds a line break, a key holds "=", a section
// holds "]", or the value holds a line break.
bool WriteProfileString(const std::string& path, const std::string& section, const std::string& key,
                        const std::string& value);

// Removes every line of `key` in `section`. True when the key is gone
// afterwards (also when it was never there); false when the file cannot be
// written.
bool DeleteProfileKey(const std::string& path, const std::string& section, const std::string& key);

// The keys of `section` in file order (each name once, as first written).
std::vector<std::string> ReadProfileSectionKeys(const std::string& path, const std::string& section);

// Settings written together, saved together: while a batch is open, the
// writes and removals of its thread (through the functions above, to any
// file) are held back, and reads in that thread see them; when the outermost
// batch ends, each file it wrote is replaced once, through one temporary file
// renamed over it, with the edits applied in order to the file as it is then.
// A file the edits leave as it was is not rewritten. A crash at any moment
// leaves each file either as it was or with every edit of the batch.
class ProfileWriteBatch {
public:
    ProfileWriteBatch();
    ~ProfileWriteBatch();
    ProfileWriteBatch(const ProfileWriteBatch&) = delete;
    ProfileWriteBatch& operator=(const ProfileWriteBatch&) = delete;

    // Ends the batch now: false when a file could not be written. A batch
    // inside another one leaves the saving to the outer one.
    bool Commit();

private:
    bool m_done = false;
    bool m_saved = false;
};

// Where the functions above keep their files from now on (DiskProfileFiles
// when null, as at the start): the fuzz targets and tests keep theirs in
// memory (MemoryProfileFiles). Forgets every cached parse. Call it while no
// other thread uses the functions.
void UseProfileFiles(ProfileFiles* files);

// Forgets every cached parse (for tests and after a folder is replaced).
void ClearProfileCache();

// How many times a file has been parsed for reading since the program began
// (lets tests check that unchanged files are served from the cache).
unsigned long ProfileParseCount();

// With watching on, the folders of the files read are watched for changes
// (FileChangeWatcher) and a read of a file that has not changed since it was
// last read is answered from memory, with no call to the file system. A
// change by another writer is seen a moment after it is made, once the
// watcher has been told of it; this process's own writes are seen at once.
// Off (the default), every read asks the disk for the file's status, so a
// change is seen by the very next read. The program turns watching on; an
// idle program then makes no file-system call for its many preference reads.
void WatchProfileFilesForChanges(bool watch);

// How many times reads have asked the file system about a file (its status,
// or opening it) since the program began.
unsigned long ProfileFileChecks();
