/*
 * Gives the tests their surroundings: scratch directories, whole-file reads and writes,
 * little-endian appends, captured messages, child processes and shared game colors. TempDir and
 * RecordingReporter work by scope, undoing in the destructor what the constructor set up. The file
 * helpers and the setup of a directory or a pipe throw std::runtime_error on failure, whereas a
 * program that cannot be started shows up only in its exit code. haveProgram builds on that exit
 * code.
 */
#include "TestSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace yaxtest {

TempDir::TempDir() {
    // Canonical, so that paths the programs expand (no "//", no symlinks) match the test's own.
    std::string base =
        std::filesystem::canonical(std::filesystem::temp_directory_path()).string() + "/yaxtest-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so it needs a writable, null-terminated copy.
    std::vector<char> buf(base.begin(), base.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    path_ = std::string(buf.data()) + "/";
}

TempDir::~TempDir() {
    // With an error code remove_all reports a failed removal there instead of throwing out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

// Sorted because directory iteration has no fixed order. Subdirectories are listed by name but not
// entered.
std::vector<std::string> TempDir::list() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state too, so this one check covers both steps.
    if (!out) throw std::runtime_error("cannot write " + path);
}

void writeText(const std::string& path, const std::string& text) { writeFile(path, bytesOf(text)); }

Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::string readText(const std::string& path) {
    Bytes b = readFile(path);
    return std::string(b.begin(), b.end());
}

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

void appendInt32(Bytes& out, std::int32_t value) {
    auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void appendUInt16(Bytes& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Keeps what setReporter returns and hands it back at the end, so nested recorders must be
// destroyed in reverse order.
RecordingReporter::RecordingReporter() : previous_(yax::setReporter(this)) {}
RecordingReporter::~RecordingReporter() { yax::setReporter(previous_); }

std::vector<std::string> RecordingReporter::texts() const {
    std::vector<std::string> t;
    for (const auto& m : messages) t.push_back(m.text);
    return t;
}

// Runs the program with all three standard streams on pipes, feeds it input, collects both outputs
// until they close and then reaps it. An empty workDir keeps the current directory.
ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::string& workDir, const std::string& input) {
    int inPipe[2], outPipe[2], errPipe[2];
    if (::pipe(inPipe) || ::pipe(outPipe) || ::pipe(errPipe)) throw std::runtime_error("pipe failed");
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(inPipe[0], 0);
        ::dup2(outPipe[1], 1);
        ::dup2(errPipe[1], 2);
        // The child must drop its copy of the input pipe's write end, or it would never see the
        // end of its own input.
        for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) ::close(fd);
        if (!workDir.empty() && ::chdir(workDir.c_str()) != 0) ::_exit(126);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(inPipe[0]);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    if (!input.empty()) {
        ssize_t ignored = ::write(inPipe[1], input.data(), input.size());
        (void)ignored;
    }
    ::close(inPipe[1]);
    ProcessResult result;
    // Both outputs are polled together, so a child that fills one pipe cannot stall while the
    // parent waits on the other.
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int open = 2;
    char buf[4096];
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) break;
        for (int i = 0; i < 2; ++i) {
            // A pipe closed with nothing left may report only POLLHUP; the read then returns 0 and
            // retires it.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n <= 0) {
                ::close(fds[i].fd);
                // poll skips entries with a negative descriptor.
                fds[i].fd = -1;
                --open;
            } else {
                (i == 0 ? result.out : result.err).append(buf, static_cast<std::size_t>(n));
            }
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A signal maps to 128 plus its number, so SIGKILL (9) gives 137. 126 stands for a failed
    // chdir and 127 for a failed exec, unless the program itself returns them.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

std::string sourceDir() { return YAX_SOURCE_DIR; }
std::string binDir() { return YAX_BIN_DIR; }
std::string testDataDir() { return YAX_TEST_DATA_DIR; }

// The name goes into the shell command unquoted, so pass a plain command name.
bool haveProgram(const std::string& name) {
    return runProcess("sh", {"-c", "command -v " + name + " >/dev/null"}).exitCode == 0;
}

// Loaded on the first call and kept until the program ends, so the returned reference stays valid
// between tests.
const yax::GameColorTable& gameColors() {
    static const yax::DescTables tables = yax::DescTables::load(binDir() + "/yax.dat");
    return tables.GameColors();
}

// Copies just width() bytes of each row, so comparisons ignore anything stored beyond them.
std::vector<Bytes> imageRows(const yax::Dib& dib) {
    std::vector<Bytes> rows;
    for (int y = 0; y < dib.height(); ++y) rows.emplace_back(dib.row(y), dib.row(y) + dib.width());
    return rows;
}

}  // namespace yaxtest
