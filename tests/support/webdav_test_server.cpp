/*
 * Starts the WebDAV server script under python3 with its standard input and output joined to pipes
 * this process holds, then talks to it one line at a time. The first line the script prints is
 * taken as the base URL; each later command is one line written to its input, and its answer is
 * the next line read from its output. The constructor must read an address beginning with "http"
 * before any command is sent, or it stops the child and throws. stop closes both pipe ends and
 * then waits for the child to exit.
 */
#include "support/webdav_test_server.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

extern char** environ;

namespace brivane::test_support {
namespace {

constexpr const char* kPython = "/usr/bin/python3";
// Applies to each byte readLine waits for, not to the whole line, so a script that keeps printing
// slowly can take longer than this in total.
constexpr int kStartTimeoutMs = 60'000;

struct Pipe {
  int read = -1;
  int write = -1;
  Pipe() {
    int fds[2];
    // Close-on-exec keeps these ends out of the spawned script, apart from the two the spawn
    // actions copy onto its standard input and output.
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    read = fds[0];
    write = fds[1];
  }
};

// Resetting to -1 makes a second call do nothing, so stop can run after an earlier failure path
// has already closed some of the ends.
void closeIfOpen(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// The next line the script prints, or the empty text when it ends or stays silent.
std::string readLine(int fd) {
  std::string line;
  char c;
  pollfd waiting{fd, POLLIN, 0};
  // Reads one byte at a time so nothing past the newline is consumed, and the next call starts
  // exactly at the next answer. A timeout or end-of-file discards any partial line and returns the
  // empty text.
  while (poll(&waiting, 1, kStartTimeoutMs) == 1 && read(fd, &c, 1) == 1) {
    if (c == '\n') return line;
    line += c;
  }
  return {};
}

}  // namespace

WebDavTestServer::WebDavTestServer(const std::vector<std::string>& arguments) {
  const std::string script = std::string(BRIVANE_SOURCE_DIR) + "/tests/support/webdav_server.py";
  std::vector<std::string> argv{kPython, script};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> pointers;
  for (auto& argument : argv) pointers.push_back(argument.data());
  pointers.push_back(nullptr);

  Pipe input;
  Pipe output;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input.read, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output.write, STDOUT_FILENO);
  const int spawned = posix_spawn(&pid_, kPython, &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent drops its copies of the child's ends. If output.write stayed open here, readLine
  // could not see end-of-file when the script exits and would sit out the timeout instead.
  closeIfOpen(input.read);
  closeIfOpen(output.write);
  lifeline_ = input.write;
  if (spawned != 0) {
    closeIfOpen(output.read);
    closeIfOpen(lifeline_);
    // Cleared so that stop never waits on a child that was never started.
    pid_ = -1;
    throw std::runtime_error("could not start " + script);
  }
  answers_ = output.read;
  baseUrl_ = readLine(answers_);
  // A prefix test: the empty text from a silent or exited script fails it too.
  if (baseUrl_.rfind("http", 0) != 0) {
    stop();
    throw std::runtime_error("the WebDAV test server did not start (see its messages above)");
  }
}

WebDavTestServer::~WebDavTestServer() { stop(); }

std::string WebDavTestServer::command(const std::string& line) {
  const std::string text = line + "\n";
  // A short write counts as a failure, like an error.
  if (write(lifeline_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    throw std::runtime_error("the WebDAV test server does not take the command " + line);
  }
  return readLine(answers_);
}

void WebDavTestServer::stopServing() {
  if (command("stop") != "stopped") throw std::runtime_error("the WebDAV test server did not stop");
}

void WebDavTestServer::startServing() {
  if (command("start") != "started") throw std::runtime_error("the WebDAV test server did not start again");
}

// std::stoi throws on an answer that is not a number, the empty one included.
int WebDavTestServer::requestCount() { return std::stoi(command("requests")); }

void WebDavTestServer::stop() {
  // Closing the script's input first means it sees end-of-file before this process blocks in
  // waitpid.
  closeIfOpen(lifeline_);
  closeIfOpen(answers_);
  if (pid_ > 0) {
    int status;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }
}

}  // namespace brivane::test_support
