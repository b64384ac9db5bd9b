// A flag raised for the length of a scope and lowered on the way out, however
// the scope is left: work that must not start again while it runs (from a
// nested event loop, or a question put to the user) holds one over itself.
#pragma once

class ScopedFlag {
public:
    explicit ScopedFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    ~ScopedFlag() { m_flag = false; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& m_flag;
};
