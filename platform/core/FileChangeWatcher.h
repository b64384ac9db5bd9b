// Tells that files have changed on disk without asking the disk each time:
// the folders that hold the watched files are watched through the kernel's
// change notifications (inotify), which a thread of the watcher's own reads,
// and every change to a watched file counts one generation up.
//
//   watcher.Watch(path);                     // true: changes count from now on
//   const auto seen = watcher.Generation();  // then read the file
//   ...
//   if (watcher.Generation() == seen) { /* the file is as it was read */ }
//
// A change becomes visible in the generation a moment after the write that
// made it, once the watcher's thread has read the notification.
#pragma once

#include "platform/core/CriticalSection.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>

class FileChangeWatcher {
public:
    FileChangeWatcher();
    // Stops the thread.
    ~FileChangeWatcher();
    FileChangeWatcher(const FileChangeWatcher&) = delete;
    FileChangeWatcher& operator=(const FileChangeWatcher&) = delete;

    // Watches the file at `path` (which need not exist; its folder must).
    // True when it is watched: every change to it from now on counts. False
    // when the system cannot watch it (no such folder, no notifications left):
    // the caller then checks the file itself. A watched path costs no system
    // call when asked again.
    bool Watch(const std::string& path);

    // Counts up on every change to a watched file (written, replaced, renamed,
    // removed, its permissions changed), when a folder stops being watched
    // (removed or renamed; its files must then be watched anew) and when the
    // system may have dropped notifications.
    std::uint64_t Generation() const { return m_generation.load(std::memory_order_acquire); }

private:
    struct Folder {
        std::string path;
        std::unordered_set<std::string> names;  // the watched files in it
    };

    bool Start() QRN_REQUIRES(m_mutex);
    void Run();
    void ReadNotifications();
    void Changed() { m_generation.fetch_add(1, std::memory_order_acq_rel); }
    void Forget(int watch) QRN_REQUIRES(m_mutex);

    CCriticalSection m_mutex;
    int m_notify = -1;  // the inotify descriptor
    int m_stop = -1;    // an event descriptor that ends the thread
    bool m_failed = false;
    std::thread m_thread;
    std::unordered_map<int, Folder> m_folders QRN_GUARDED_BY(m_mutex);      // by watch descriptor
    std::unordered_map<std::string, int> m_files QRN_GUARDED_BY(m_mutex);  // path -> watch descriptor
    std::atomic<std::uint64_t> m_generation{0};
};
