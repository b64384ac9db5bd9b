// Saves killed at random moments: a child process writes over and over until
// it is killed, then the test looks at what the killed write left behind.
#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace qrn::test {

// `rounds` times: a child runs write(0), write(1), ... until it is killed
// after a pause of `minMicros` plus up to `spreadMicros` (drawn from a fixed
// sequence seeded with `seed`); then check(round) runs in the test.
template <class Write, class Check>
void KillDuringWrites(int rounds, std::uint32_t seed, unsigned minMicros, unsigned spreadMicros, Write write,
                      Check check)
{
    std::mt19937 rng(seed);
    for (int round = 0; round < rounds; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i)
                write(i);
        }
        ::usleep(minMicros + rng() % spreadMicros);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        check(round);
    }
}

} // namespace qrn::test
