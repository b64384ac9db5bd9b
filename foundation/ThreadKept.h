// The last few values a thread worked out, kept by the key they were worked
// out from, so that a run of calls asking the same few keys in turn works
// each out once. Each thread has its own (no lock); the oldest gives way.
//
//   using Kept = ThreadKept<YearKey, YearTransitions, 4>;
//   if (const YearTransitions* kept = Kept::Find(key)) return *kept;
//   Kept::Keep(key, worked);
#pragma once

#include <cstddef>

template <class Key, class Value, std::size_t N>
class ThreadKept {
public:
    static const Value* Find(const Key& key)
    {
        for (const Entry& e : Kept().entries) {
            if (e.held && e.key == key)
                return &e.value;
        }
        return nullptr;
    }
    static void Keep(const Key& key, const Value& value)
    {
        Ring& ring = Kept();
        ring.entries[ring.next] = Entry{key, value, true};
        ring.next = (ring.next + 1) % N;
    }

private:
    struct Entry {
        Key key{};
        Value value{};
        bool held = false;
    };
    struct Ring {
        Entry entries[N];
        std::size_t next = 0;
    };
    static Ring& Kept()
    {
        thread_local Ring ring;
        return ring;
    }
};
