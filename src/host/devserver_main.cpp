// brivane-devserver: the same interface files and API as the window, over HTTP on 127.0.0.1,
// for browser tests and development.
//   brivane-devserver --data-dir DIR [--port N] [--allow-origin URL]... [--no-automatic-sync]
// Port 0, the default, picks a free one. Its first line is the address to open, with the token of
// this start (`…/?token=…`; BRIVANE_DEVSERVER_TOKEN fixes it): a request without the token, as
// the cookie that address sets or as `Authorization: Bearer …`, gets 401 and nothing else.
// Requests must name the server's own loopback address; those that carry an Origin must come from
// it or from an --allow-origin (the hot-reload server), and none from another site's page.
// The weather service is found as in the application, and the BRIVANE_WEATHER_* environment
// variables point it elsewhere (the substitute service in tests and `make dev`). The journal syncs
// by itself as in the window, unless --no-automatic-sync: tests then decide when a run happens.
#include <httplib.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "api/routes.hpp"
#include "common/private_files.hpp"
#include "common/user_texts.hpp"
#include "host/data_folder_lock.hpp"
#include "host/devserver_access.hpp"
#include "host/host_config.hpp"
#include "host/loopback_guard.hpp"

namespace {

struct Options {
  std::string dataDir;
  int port = 0;
  std::vector<std::string> allowedOrigins;
  bool automaticSync = true;
};

Options parseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--data-dir" && i + 1 < argc) {
      options.dataDir = argv[++i];
    } else if (arg == "--port" && i + 1 < argc) {
      options.port = std::stoi(argv[++i]);
    } else if (arg == "--allow-origin" && i + 1 < argc) {
      options.allowedOrigins.emplace_back(argv[++i]);
    } else if (arg == "--no-automatic-sync") {
      options.automaticSync = false;
    } else {
      throw std::invalid_argument("unknown argument " + arg);
    }
  }
  if (options.dataDir.empty()) throw std::invalid_argument("--data-dir DIR is required");
  return options;
}

brivane::api::Request toRequest(const httplib::Request& in) {
  brivane::api::Request out;
  out.method = in.method;
  brivane::api::splitTarget(in.target, out);
  for (const auto& [name, value] : in.headers) {
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    out.headers[lower] = value;
  }
  out.body = in.body;
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  brivane::keepCreatedFilesPrivate();
  Options options;
  brivane::host::DevserverAccess access;
  try {
    options = parseOptions(argc, argv);
    access.token = brivane::host::devserverToken();
  } catch (const std::exception& failure) {
    std::cerr << "brivane-devserver: " << failure.what()
              << "\nusage: brivane-devserver --data-dir DIR [--port N] [--allow-origin URL]... [--no-automatic-sync]\n";
    return 2;
  }
  // SIGTERM and SIGINT stop the server so that main returns and the services (the journal
  // database) close cleanly. Blocked here, before any thread exists, so only sigwait sees them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  std::unique_ptr<brivane::host::DataFolderLock> lock;
  try {
    lock = brivane::host::lockDataFolder(options.dataDir);
  } catch (const brivane::host::DataFolderInUse& failure) {
    std::cerr << "brivane-devserver: " << failure.what() << "\n";
    return 1;
  }
  namespace weather = brivane::weather;
  brivane::api::Services services(
      options.dataDir, weather::loadWeatherSettings(weather::userWeatherSettingsFile(brivane::host::kHostConfig.applicationId)));
  const brivane::api::Router router = brivane::api::makeRouter(services);

  httplib::Server server;
  server.set_payload_max_length(brivane::api::kMaxRequestBody + 1);
  // Small answers go out at once: with Nagle's algorithm on, an answer on a kept-alive
  // connection waits about 40 ms for the client's delayed acknowledgement.
  server.set_tcp_nodelay(true);
  const auto handler = [&router](const httplib::Request& in, httplib::Response& out) {
    brivane::api::Response answer = router.handle(toRequest(in));
    out.status = answer.status;
    std::string contentType = "application/octet-stream";
    for (const auto& [name, value] : answer.headers) {
      if (name == "Content-Type") contentType = value;
      else out.set_header(name, value);
    }
    // Moved rather than copied with set_content: journal lists run to tens of megabytes.
    out.body = std::move(answer.body);
    out.set_header("Content-Type", contentType);
  };
  // No page of another site may show the journal inside a frame of its own.
  server.set_default_headers({{"X-Frame-Options", "DENY"}});
  // The API's own error form for every refusal, the server's included.
  const auto refuse = [](httplib::Response& out, int status, const std::string& message) {
    const brivane::api::Response answer = brivane::api::Response::error(status, message);
    out.status = answer.status;
    out.set_content(answer.body, "application/json; charset=utf-8");
  };
  brivane::host::LoopbackGuard guard{.port = 0, .allowedOrigins = options.allowedOrigins};
  // Before anything is read or answered: a request refused here reaches neither the journal nor
  // the interface's files, and its body is never read.
  server.set_pre_routing_handler([&guard, &access, &refuse](const httplib::Request& in, httplib::Response& out) {
    const auto header = [&in](const char* name) {
      return in.has_header(name) ? std::optional<std::string>(in.get_header_value(name)) : std::nullopt;
    };
    if (const auto refusal = guard.refusal(header("Host"), header("Origin"), header("Sec-Fetch-Site"))) {
      refuse(out, 403, *refusal);
      return httplib::Server::HandlerResponse::Handled;
    }
    if (access.admits(header("Authorization"), header("Cookie"))) return httplib::Server::HandlerResponse::Unhandled;
    if (in.method == "GET" && in.has_param("token") && access.matches(in.get_param_value("token"))) {
      // The address printed at start: the cookie admits this browser from now on, and the token
      // leaves the address bar and the history.
      out.status = 303;
      out.set_header("Set-Cookie", access.admissionCookie());
      out.set_header("Location", "/");
      return httplib::Server::HandlerResponse::Handled;
    }
    refuse(out, 401, "refused: open the address brivane-devserver printed as it started, with its token");
    out.set_header("WWW-Authenticate", "Bearer");
    return httplib::Server::HandlerResponse::Handled;
  });
  server.set_error_handler([&refuse](const httplib::Request&, httplib::Response& out) {
    if (!out.body.empty()) return;
    refuse(out, out.status,
           out.status == 413 ? brivane::texts::api::bodyTooLarge(brivane::api::kMaxRequestBody)
                             : brivane::host::httpRefusalText(out.status));
  });
  server.Get(".*", handler);
  server.Post(".*", handler);
  server.Put(".*", handler);
  server.Delete(".*", handler);
  server.Patch(".*", handler);
  const int port = options.port == 0 ? server.bind_to_any_port("127.0.0.1") : options.port;
  if (options.port != 0 && !server.bind_to_port("127.0.0.1", port)) {
    std::cerr << "brivane-devserver: cannot listen on 127.0.0.1:" << port << "\n";
    return 1;
  }
  if (port < 0) {
    std::cerr << "brivane-devserver: cannot listen on 127.0.0.1\n";
    return 1;
  }
  guard.port = port;
  access.port = port;
  std::thread stopper([&server, &stopSignals] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.stop();
  });
  std::cout << "http://127.0.0.1:" << port << "/?token=" << access.token << std::endl;
  if (options.automaticSync) services.autoSync.start();
  const bool served = server.listen_after_bind();
  if (!served) kill(getpid(), SIGTERM);  // releases the stopper
  stopper.join();
  return served ? EXIT_SUCCESS : EXIT_FAILURE;
}
