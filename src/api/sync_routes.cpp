/*
 * Registers the /api/sync routes on the router, each a lambda that turns a request into calls on
 * the sync engine and the journal and answers with JSON or no content. Bodies go through
 * objectBody and textField, so each handler reads string fields, with absent and null fields read
 * as empty. Engine exceptions that mean refused input become BadRequest or an error status, and
 * any other exception leaves the handler. The lambdas hold references to services and its engine,
 * so both must outlive the router.
 */
#include "api/sync_routes.hpp"

#include "common/parse_json.hpp"
#include "sync/sync_account.hpp"
#include "sync/sync_address.hpp"

namespace brivane::api {
namespace {

// Anything that does not come out of parsing as a JSON object, such as an array or a bare string,
// is refused with BadRequest.
nlohmann::json objectBody(const Request& request) {
  nlohmann::json body = parseJsonOrDiscarded<nlohmann::json>(request.body);
  if (body.is_object()) return body;
  throw BadRequest("the body must be a JSON object");
}

// Absent and null both read as the empty string, so {"url": null} and {} give the same field; a
// number or any other non-string value is refused.
std::string textField(const nlohmann::json& body, const char* name) {
  const auto field = body.find(name);
  if (field == body.end() || field->is_null()) return {};
  if (!field->is_string()) throw BadRequest(std::string("\"") + name + "\" must be a string");
  return field->get<std::string>();
}

}  // namespace

void registerSyncRoutes(Router& router, Services& services) {
  sync::SyncEngine& engine = services.sync;

  // With whether an account is saved: the sidebar shows the state only then.
  router.add("GET", "/api/sync/state", [&services](const Request&, const PathParams&) {
    nlohmann::ordered_json state = sync::toJson(services.sync.syncState());
    // Only the "nextcloud" provider counts as a saved account for this flag.
    state["accountSaved"] = services.journal.getSettings().syncProvider == "nextcloud";
    return Response::json(state);
  });

  router.add("POST", "/api/sync", [&services](const Request&, const PathParams&) {
    // Answers 202 at once with the job id; the page then polls the job registry for the run's
    // outcome.
    return Response::json({{"jobId", services.sync.startSync(services.jobs)}}, 202);
  });

  router.add("POST", "/api/sync/test", [&engine](const Request& request, const PathParams&) {
    const nlohmann::json body = objectBody(request);
    // The DAV path is left unset for the test, so only the address and credentials from the body
    // are tried.
    const sync::ConnectionTestResult result = engine.testConnection(
        {.baseUrl = textField(body, "baseUrl"), .username = textField(body, "username"), .password = textField(body, "password"), .davPath = std::nullopt});
    nlohmann::ordered_json answer{{"ok", result.ok}};
    if (result.error) answer["error"] = *result.error;
    // The certificate is included only when the engine reports one it does not trust, so the page
    // can offer to accept it through the trusted-certificate route.
    if (result.untrustedCertificate) answer["certificate"] = sync::toJson(*result.untrustedCertificate);
    return Response::json(answer);
  });

  router.add("POST", "/api/sync/trusted-certificate", [&engine](const Request& request, const PathParams&) {
    const nlohmann::json body = objectBody(request);
    // Rejections from the engine that arrive as std::invalid_argument become a 400 carrying the
    // engine's message.
    try {
      engine.trustCertificate({.server = textField(body, "server"), .fingerprint = textField(body, "fingerprint")});
    } catch (const std::invalid_argument& error) {
      throw BadRequest(error.what());
    }
    return Response::noContent();
  });

  // The only answer that carries the password: the dialog fills its own field with it.
  router.add("GET", "/api/sync/account", [&services](const Request&, const PathParams&) {
    sync::SyncAccount account;
    try {
      account = sync::readSyncAccount(services.journal, services.sync.credentials());
    } catch (const sync::CredentialStoreUnavailable&) {
      // Without a credential store the rest of the account still shows; the password field stays empty.
      const store::Settings settings = services.journal.getSettings();
      // Here both "nextcloud" and "onedrive" count as configured, and the address fields are
      // filled only when a stored sync configuration exists.
      account.configured = settings.syncProvider == "nextcloud" || settings.syncProvider == "onedrive";
      if (settings.syncConfig) {
        account.provider = settings.syncConfig->provider;
        account.url = settings.syncConfig->url;
        account.username = settings.syncConfig->username;
      }
    }
    return Response::json({{"provider", account.provider},
                           {"url", account.url},
                           {"username", account.username},
                           {"password", account.password},
                           {"configured", account.configured}});
  });

  router.add("PUT", "/api/sync/account", [&services](const Request& request, const PathParams&) {
    const nlohmann::json body = objectBody(request);
    // The account is built with configured false; what the saved account records is left to
    // saveSyncAccount.
    sync::SyncAccount account{.provider = textField(body, "provider"),
                              .url = textField(body, "url"),
                              .username = textField(body, "username"),
                              .password = textField(body, "password"),
                              .configured = false};
    // A refused address answers 400 and a missing credential store 503, each with the thrown
    // message; in both cases the client is not reset.
    try {
      sync::saveSyncAccount(services.journal, services.sync.credentials(), account);
    } catch (const sync::SyncAddressRefused& error) {
      return Response::error(400, error.what());
    } catch (const sync::CredentialStoreUnavailable& error) {
      return Response::error(503, error.what());
    }
    // Reached only after a successful save, so the engine's client is reset only when the account
    // has changed.
    services.sync.resetClient();
    return Response::noContent();
  });

  router.add("POST", "/api/sync/reset-client", [&engine](const Request&, const PathParams&) {
    engine.resetClient();
    return Response::noContent();
  });

  router.add("POST", "/api/sync/deleted/:id", [&engine](const Request&, const PathParams& params) {
    // The id is passed on as the path gives it; params.at throws if the route supplied no "id".
    engine.markDeleted(params.at("id"));
    return Response::noContent();
  });
}

}  // namespace brivane::api
