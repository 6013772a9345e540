#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace brivane::test_support {

// A test server script of tests/support/ (Python) running on loopback for as long as this object
// lives. The script prints its address on its first line and stops when its standard input,
// held by this process, closes: so it also stops when the test process ends in any way, even by
// a crash.
class ScriptServer {
 public:
  ScriptServer(const std::string& scriptName, const std::vector<std::string>& arguments);
  ~ScriptServer();
  ScriptServer(const ScriptServer&) = delete;
  ScriptServer& operator=(const ScriptServer&) = delete;

  // Such as http://127.0.0.1:41234, without a final "/".
  const std::string& baseUrl() const { return baseUrl_; }

  // Sends one line to the script's standard input and returns the line it answers.
  std::string command(const std::string& line);

 private:
  void stop();

  pid_t pid_ = -1;
  int lifeline_ = -1;  // the write end of the script's standard input, where commands go
  int answers_ = -1;   // the read end of its standard output, where answers come
  std::string baseUrl_;
};

}  // namespace brivane::test_support
