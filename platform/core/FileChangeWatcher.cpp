/*
 * Turns the kernel's folder notifications into one counter that readers compare. Watch starts the
 * thread on first use, adds a watch on the file's folder and records the name; the thread sleeps
 * in Run, and ReadNotifications matches each event against those names under the same mutex. When
 * a folder is lost, Forget drops its entries, so that the next Watch sets it up again.
 */
#include "platform/core/FileChangeWatcher.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

namespace {

// What happens to a folder's entries that may change a watched file, and to
// the folder itself.
constexpr std::uint32_t kFolderEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_CREATE | IN_DELETE |
                                        IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF |
                                        IN_ONLYDIR;

// The folder and the name of a path ("/" for a file at the root, "." for a
// bare name).
void SplitPath(const std::string& path, std::string& folder, std::string& name)
{
    // "/etc/a.ini" gives "/etc" and "a.ini". For "/a.ini" the part before the slash is empty, so
    // the root is named outright.
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        folder = ".";
        name = path;
        return;
    }
    folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    name = path.substr(slash + 1);
}

} // namespace

FileChangeWatcher::FileChangeWatcher() = default;

FileChangeWatcher::~FileChangeWatcher()
{
    if (m_thread.joinable()) {
        // An eventfd takes exactly eight bytes, and a value above zero makes it readable, which
        // wakes the poll. The thread must end before the descriptors it polls are closed.
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_stop, &one, sizeof one);
        m_thread.join();
    }
    if (m_notify >= 0)
        ::close(m_notify);
    if (m_stop >= 0)
        ::close(m_stop);
}

bool FileChangeWatcher::Start()
{
    if (m_thread.joinable())
        return true;
    if (m_failed)
        return false;
    m_notify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    m_stop = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_notify < 0 || m_stop < 0) {
        // The failure is remembered, so later calls do not try again; the destructor closes
        // whichever descriptor did open.
        m_failed = true;
        return false;
    }
    m_thread = std::thread([this] { Run(); });
    return true;
}

bool FileChangeWatcher::Watch(const std::string& path)
{
    // Held from adding the watch until the name is recorded: an event that arrives in between
    // waits for the lock and then finds its folder.
    CSingleLock lock(&m_mutex, TRUE);
    if (m_files.count(path))
        return true;
    if (path.empty() || path.back() == '/' || !Start())
        return false;
    std::string folder, name;
    SplitPath(path, folder, name);
    // A folder watched already gives its own descriptor back.
    const int watch = ::inotify_add_watch(m_notify, folder.c_str(), kFolderEvents);
    if (watch < 0)
        return false;
    Folder& entry = m_folders[watch];
    entry.path = folder;
    entry.names.insert(name);
    m_files.emplace(path, watch);
    return true;
}

void FileChangeWatcher::Forget(int watch)
{
    // A moved folder comes here twice, since removing its watch brings an IN_IGNORED event later;
    // the second time nothing is found.
    const auto found = m_folders.find(watch);
    if (found == m_folders.end())
        return;
    for (const std::string& name : found->second.names)
        m_files.erase(found->second.path == "/" ? "/" + name : found->second.path + "/" + name);
    m_folders.erase(found);
}

void FileChangeWatcher::Run()
{
    pollfd fds[2] = {{m_notify, POLLIN, 0}, {m_stop, POLLIN, 0}};
    for (;;) {
        const int ready = ::poll(fds, 2, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        // The stop event is tested first, so notifications still waiting do not delay the end.
        if (ready < 0 || (fds[1].revents & POLLIN))
            return;
        if (fds[0].revents & POLLIN)
            ReadNotifications();
    }
}

void FileChangeWatcher::ReadNotifications()
{
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(m_notify, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // The descriptor does not block: once the queue is empty the read fails and control
        // returns to poll.
        if (n <= 0)
            return;
        bool changed = false;
        CSingleLock lock(&m_mutex, TRUE);
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Events vary in length: a 16-byte header with a padded name of 16 bytes moves on by
            // 32.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            // An overflow names no folder, so any watched file may have changed.
            if (event->mask & IN_Q_OVERFLOW) {
                changed = true;
                continue;
            }
            if (event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) {
                // The folder is gone from its path: its files are watched anew
                // (or checked by their readers) from now on.
                if (event->mask & IN_MOVE_SELF)
                    ::inotify_rm_watch(m_notify, event->wd);
                Forget(event->wd);
                changed = true;
                continue;
            }
            const auto folder = m_folders.find(event->wd);
            if (event->len > 0 && folder != m_folders.end() && folder->second.names.count(event->name))
                changed = true;
        }
        // A batch counts once, however many of its events matter.
        if (changed)
            Changed();
    }
}
