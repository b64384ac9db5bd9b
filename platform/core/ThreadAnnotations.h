// Lock annotations for clang's thread-safety analysis (-Wthread-safety).
// They state which lock guards a field and which locks a function takes,
// releases or needs; clang checks them at compile time (scripts/thread-check.sh
// builds the model libraries that way). Other compilers see nothing.
#pragma once

#if defined(__clang__)
#define QRN_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define QRN_THREAD_ANNOTATION(x)
#endif

// A class that is a lock.
#define QRN_CAPABILITY(name) QRN_THREAD_ANNOTATION(capability(name))
// A class that holds a lock for its lifetime.
#define QRN_SCOPED_CAPABILITY QRN_THREAD_ANNOTATION(scoped_lockable)
// A field read or written only while the lock is held.
#define QRN_GUARDED_BY(lock) QRN_THREAD_ANNOTATION(guarded_by(lock))
// A pointer whose target is read or written only while the lock is held.
#define QRN_PT_GUARDED_BY(lock) QRN_THREAD_ANNOTATION(pt_guarded_by(lock))
// Locks that must be taken before this one.
#define QRN_ACQUIRED_AFTER(...) QRN_THREAD_ANNOTATION(acquired_after(__VA_ARGS__))
// The function takes the lock and returns holding it.
#define QRN_ACQUIRE(...) QRN_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
// The function releases the lock.
#define QRN_RELEASE(...) QRN_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
// The function takes the lock when it returns the given value.
#define QRN_TRY_ACQUIRE(...) QRN_THREAD_ANNOTATION(try_acquire_capability(__VA_ARGS__))
// The caller must hold the lock.
#define QRN_REQUIRES(...) QRN_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
// The caller must not hold the lock (the function takes it).
#define QRN_EXCLUDES(...) QRN_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
// The function returns the lock named.
#define QRN_RETURN_CAPABILITY(lock) QRN_THREAD_ANNOTATION(lock_returned(lock))
// The function checks at run time that the lock is held.
#define QRN_ASSERT_CAPABILITY(lock) QRN_THREAD_ANNOTATION(assert_capability(lock))
// A function whose locking the analysis cannot follow; say why beside it.
#define QRN_NO_THREAD_SAFETY_ANALYSIS QRN_THREAD_ANNOTATION(no_thread_safety_analysis)
