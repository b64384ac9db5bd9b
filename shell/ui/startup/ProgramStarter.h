// Starting the program's own file, for the update step: once with
// "/copyupdate", waiting for it, then again without parameters. Programs are
// started with their arguments as a list (never through a shell) and with the
// rights of the current user; nothing is elevated.
#pragma once

#include <string>
#include <vector>

class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    // Starts the program and waits for it to end; false when it could not be
    // started or did not end normally.
    virtual bool RunAndWait(const std::string& program, const std::vector<std::string>& arguments) = 0;
    // Starts the program and leaves it running; false when it could not be started.
    virtual bool StartDetached(const std::string& program, const std::vector<std::string>& arguments) = 0;
};

class QtProgramStarter : public ProgramStarter {
public:
    bool RunAndWait(const std::string& program, const std::vector<std::string>& arguments) override;
    bool StartDetached(const std::string& program, const std::vector<std::string>& arguments) override;
};
