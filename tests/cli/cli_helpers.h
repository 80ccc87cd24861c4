// Running quorvane-cli as a script does: a separate process with its
// arguments and environment, its stdout and stderr read back; a folder of
// its own for every test, with the projects written as list files.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "files/listfile.h"
#include "model/project.h"

namespace qvtest {

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<unreadable>";
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A folder removed with everything in it at the end of the test.
class Folder {
public:
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvane-cli-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
        path_ = pattern;
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }
    // The names in the folder, sorted.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(path_)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    std::filesystem::path path_;
};

struct Ran {
    int status = -1;    // the exit status, or 128 + the signal that ended it
    std::string out;    // stdout
    std::string err;    // stderr
};

// Starts the tool in `folder` (relative names land there); `env` replaces
// or adds variables (LC_ALL=C by default, so that the decimal point is the
// regional separator unless a test says otherwise). stdout and stderr go to
// files in `folder`.
class Process {
public:
    // `readerGone`: stdout is a pipe whose reader has closed it already.
    Process(const std::vector<std::string>& arguments, const Folder& folder,
            const std::map<std::string, std::string>& env = {}, bool readerGone = false)
        : outFile_(folder / ".stdout"), errFile_(folder / ".stderr") {
        std::vector<std::string> args{QUORVANE_CLI};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::map<std::string, std::string> vars{{"LC_ALL", "C"}};
        for (char** e = environ; *e; ++e) {
            const std::string entry(*e);
            const auto eq = entry.find('=');
            if (eq != std::string::npos && !vars.count(entry.substr(0, eq)))
                vars[entry.substr(0, eq)] = entry.substr(eq + 1);
        }
        for (const auto& [k, v] : env) vars[k] = v;
        vars.erase("DISPLAY");
        vars.erase("WAYLAND_DISPLAY");
        std::vector<std::string> envStrings;
        for (const auto& [k, v] : vars) envStrings.push_back(k + "=" + v);
        int pipeEnds[2] = {-1, -1};
        if (readerGone && ::pipe(pipeEnds) == 0) ::close(pipeEnds[0]);
        const std::string dir = folder.path().string();
        pid_ = fork();
        if (pid_ == 0) {
            if (::chdir(dir.c_str()) != 0) _exit(126);
            const int out = readerGone ? pipeEnds[1] : ::open(outFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int err = ::open(errFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(out, 1);
            dup2(err, 2);
            std::vector<char*> argv, envp;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            for (auto& e : envStrings) envp.push_back(e.data());
            envp.push_back(nullptr);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        if (readerGone) ::close(pipeEnds[1]);
    }
    pid_t pid() const { return pid_; }
    bool running() {
        if (finished_) return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            finish(status);
            return false;
        }
        return true;
    }
    Ran wait() {
        if (!finished_) {
            int status = 0;
            waitpid(pid_, &status, 0);
            finish(status);
        }
        Ran ran;
        ran.status = status_;
        ran.out = readFile(outFile_);
        ran.err = readFile(errFile_);
        std::filesystem::remove(outFile_);
        std::filesystem::remove(errFile_);
        return ran;
    }

private:
    void finish(int status) {
        finished_ = true;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    }
    std::string outFile_, errFile_;
    pid_t pid_ = -1;
    bool finished_ = false;
    int status_ = -1;
};

inline Ran runTool(const std::vector<std::string>& arguments, const Folder& folder,
                   const std::map<std::string, std::string>& env = {}) {
    return Process(arguments, folder, env).wait();
}

// Writes the project's lists as criteria.dmf and alternatives.dma.
inline void writeProject(const qv::Project& project, const Folder& folder) {
    ASSERT_TRUE(qv::writeListFile(folder / "criteria.dmf", project.criteria));
    ASSERT_TRUE(qv::writeListFile(folder / "alternatives.dma", project.alternatives));
}

}  // namespace qvtest
