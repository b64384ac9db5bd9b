// Starting the program's own file, for the update step: once with
// "/copyupdate", waiting for it, then again without parameters. Programs are
// started with their arguments as a list (never through a shell) and with the
// rights of the current user; nothing is elevated.
#pragma once

#include <string>
#include <vector>

// How a program that was waited for ended.
struct ProgramRun {
    bool started = false;
    bool exited = false;  // ended by itself (not killed, not crashed)
    int exitCode = -1;    // its exit status when it exited
    std::string output;   // what it wrote to its standard output
};

class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    // Starts the program and waits for it to end.
    virtual ProgramRun RunAndWait(const std::string& program, const std::vector<std::string>& arguments) = 0;
    // Starts the program and leaves it running; false when it could not be started.
    virtual bool StartDetached(const std::string& program, const std::vector<std::string>& arguments) = 0;
};

class QtProgramStarter : public ProgramStarter {
public:
    ProgramRun RunAndWait(const std::string& program, const std::vector<std::string>& arguments) override;
    bool StartDetached(const std::string& program, const std::vector<std::string>& arguments) override;
};
