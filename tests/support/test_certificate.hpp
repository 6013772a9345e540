#pragma once
// A self-signed certificate made at test time with the openssl command, and its SHA-256
// fingerprint as openssl itself writes it (so that the program's reading is checked against
// another's).
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace brivane::test_support {

struct TestCertificate {
  std::filesystem::path certificate;  // PEM
  std::filesystem::path key;          // PEM, unencrypted
  std::string fingerprint;            // "AB:CD:…"
};

// altName: the subjectAltName, such as "IP:127.0.0.1" or "DNS:elsewhere.example".
inline TestCertificate makeTestCertificate(const std::filesystem::path& folder, const std::string& stem,
                                           const std::string& altName) {
  TestCertificate made{folder / (stem + ".pem"), folder / (stem + ".key"), ""};
  const std::string create = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 "
                             "-subj /CN=" + stem + " -addext subjectAltName=" + altName + " -keyout '" +
                             made.key.string() + "' -out '" + made.certificate.string() + "' 2>/dev/null";
  if (std::system(create.c_str()) != 0) throw std::runtime_error("openssl could not make a certificate");
  const std::string print = "openssl x509 -noout -fingerprint -sha256 -in '" + made.certificate.string() + "'";
  const std::unique_ptr<FILE, decltype(&pclose)> pipe(popen(print.c_str(), "r"), &pclose);
  char line[256] = {};
  if (!pipe || !std::fgets(line, sizeof line, pipe.get())) throw std::runtime_error("openssl gave no fingerprint");
  const std::string text(line);  // "sha256 Fingerprint=AB:CD:…\n"
  made.fingerprint = text.substr(text.find('=') + 1, 95);
  return made;
}

}  // namespace brivane::test_support
