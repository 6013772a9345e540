/*
 * Answers requests on the application scheme. The registered callback reads each request into an
 * api::Request on the GTK thread. It answers some requests at once: unreadable ones (400), foreign
 * writes (403) and non-API paths, which go through the Router directly. API requests are pushed to
 * reads_ or writes_ according to their method. A worker calls Router::handle, then queues
 * finishOnMainThread with g_idle_add, so the WebKit response is built on the default main context.
 * Each SchemeJob passes from the callback to a pool and then to finishOnMainThread, which deletes
 * it and releases the request reference taken in the callback.
 */
#include "host/scheme_handler.hpp"

#include <webkit2/webkit2.h>

#include <cctype>
#include <memory>
#include <stdexcept>
#include <string>

#include "host/foreign_write.hpp"
#include "host/host_config.hpp"

namespace brivane::host {
namespace {

// Size of the reads_ pool; the constructor gives writes_ a pool of one worker.
constexpr int kReadWorkers = 4;

// One request on its way: read on the GTK thread, answered on a worker, finished on the GTK thread.
struct SchemeJob {
  WebKitURISchemeRequest* request;  // a reference of our own, released when finished
  const api::Router* router;
  api::Request in;
  api::Response out;
};

std::string lowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// "brivane://app/path?query" → "/path?query".
std::string requestTarget(const char* uri) {
  const std::string text = uri ? uri : "";
  const auto authority = text.find("://");
  const auto path = authority == std::string::npos ? std::string::npos : text.find_first_of("/?#", authority + 3);
  if (path == std::string::npos) return "/";
  return text[path] == '/' ? text.substr(path) : "/" + text.substr(path);
}

void collectHeader(const char* name, const char* value, gpointer headers) {
  auto& map = *static_cast<std::map<std::string, std::string>*>(headers);
  // Names are lower-cased, so the map keeps one key per header whatever its case. A repeated
  // header is joined to the first value, so lines "a" and "b" give "a, b".
  auto [entry, inserted] = map.try_emplace(lowerCase(name), value);
  if (!inserted) entry->second += std::string(", ") + value;
}

// The whole body; a body larger than the API accepts is cut one byte past the limit, which is
// enough for the Router to refuse it.
std::string readBody(WebKitURISchemeRequest* request) {
  GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
  if (!stream) return {};
  std::string body;
  char chunk[64 * 1024];
  GError* error = nullptr;
  gssize count = 0;
  while (body.size() <= api::kMaxRequestBody &&
         (count = g_input_stream_read(stream, chunk, sizeof chunk, nullptr, &error)) > 0) {
    body.append(chunk, static_cast<std::size_t>(count));
  }
  g_object_unref(stream);
  // count holds the last read's result. It is 0 at end of stream, or still positive when the size
  // check ended the loop, so only a failed read (negative) throws; the stream is released before
  // that.
  if (count < 0) {
    const std::string message = error ? error->message : "unknown error";
    g_clear_error(&error);
    throw std::runtime_error("cannot read the request body: " + message);
  }
  return body;
}

api::Request readRequest(WebKitURISchemeRequest* request) {
  api::Request in;
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  in.method = method ? method : "GET";
  api::splitTarget(requestTarget(webkit_uri_scheme_request_get_uri(request)), in);
  if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request)) {
    soup_message_headers_foreach(headers, collectHeader, &in.headers);
  }
  in.body = readBody(request);
  return in;
}

void finishRequest(WebKitURISchemeRequest* request, api::Response answer) {
  // The length is taken before the body is moved out of answer.
  const gsize length = answer.body.size();
  // The string moves to the heap and the GBytes owns it. Its free function deletes the string when
  // the last reference to the bytes is dropped, so the data outlives this function.
  auto* body = new std::string(std::move(answer.body));
  GBytes* bytes = g_bytes_new_with_free_func(body->data(), length, [](gpointer data) { delete static_cast<std::string*>(data); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);

  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(length));
  g_object_unref(stream);
  // WebKit keeps the status only with a reason phrase; codes libsoup does not name get a plain one.
  const char* phrase = soup_status_get_phrase(static_cast<guint>(answer.status));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(answer.status), phrase ? phrase : "Status");
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : answer.headers) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
    // The content type is also set through its own call, matched without regard to case, so a
    // header named "Content-Type" counts.
    if (lowerCase(name) == "content-type") webkit_uri_scheme_response_set_content_type(response, value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers over
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

gboolean finishOnMainThread(gpointer data) {
  // Takes ownership of the job, which is deleted on return; G_SOURCE_REMOVE makes the idle source
  // run only once.
  std::unique_ptr<SchemeJob> job(static_cast<SchemeJob*>(data));
  finishRequest(job->request, std::move(job->out));
  g_object_unref(job->request);
  return G_SOURCE_REMOVE;
}

void answerOnWorker(gpointer data, gpointer) {
  auto* job = static_cast<SchemeJob*>(data);
  try {
    job->out = job->router->handle(job->in);
  } catch (const std::exception& failure) {
    job->out = api::Response::error(500, failure.what());
  }
  // The request body is dropped on the worker, so a large upload is not held until the idle
  // callback runs.
  job->in.body.clear();
  g_idle_add(finishOnMainThread, job);
}

GThreadPool* newPool(int threads) {
  GError* error = nullptr;
  // With exclusive FALSE, the pool's threads are shared with other non-exclusive pools and started
  // on demand, up to threads at once.
  GThreadPool* pool = g_thread_pool_new(answerOnWorker, nullptr, threads, FALSE, &error);
  if (!pool) {
    const std::string message = error ? error->message : "unknown error";
    g_clear_error(&error);
    throw std::runtime_error("cannot start the request workers: " + message);
  }
  return pool;
}


}  // namespace

SchemeHandler::SchemeHandler(const api::Router& router)
    : router_(router), reads_(newPool(kReadWorkers)), writes_(newPool(1)) {}

// With immediate FALSE and wait TRUE, every job already queued still runs and is waited for. The
// idle callbacks those jobs queue run later on the main loop.
SchemeHandler::~SchemeHandler() {
  g_thread_pool_free(writes_, FALSE, TRUE);
  g_thread_pool_free(reads_, FALSE, TRUE);
}

void SchemeHandler::install(WebKitWebContext* context) {
  const std::string scheme(kAppScheme);
  webkit_web_context_register_uri_scheme(
      context, scheme.c_str(),
      [](WebKitURISchemeRequest* request, gpointer self) {
        auto& handler = *static_cast<SchemeHandler*>(self);
        // The extra reference keeps the request valid while the job waits in a pool;
        // finishOnMainThread releases it.
        auto job = std::make_unique<SchemeJob>(SchemeJob{WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)), &handler.router_, {}, {}});
        try {
          job->in = readRequest(request);
        } catch (const std::exception& failure) {
          job->out = api::Response::error(400, failure.what());
          // Called directly because the callback already runs on the GTK thread; release hands
          // ownership of the job to it.
          finishOnMainThread(job.release());
          return;
        }
        if (isForeignWrite(job->in)) {
          job->out = api::Response::error(403, "refused: changes to the journal come only from " +
                                                   std::string(kAppOrigin) + ", not from \"" +
                                                   job->in.headers.at("origin") + "\"");
          finishOnMainThread(job.release());
          return;
        }
        // The interface's own files are in memory: answered at once, so that the document and its
        // script never wait for this thread to come back from drawing the window.
        if (!api::isApiPath(job->in.path)) {
          job->out = handler.router_.handle(job->in);
          finishOnMainThread(job.release());
          return;
        }
        // Methods accepted by isReadMethod share the four read workers. Every other method goes to
        // the single write worker, in the order it arrives.
        GThreadPool* pool = isReadMethod(job->in.method) ? handler.reads_ : handler.writes_;
        g_thread_pool_push(pool, job.release(), nullptr);
      },
      this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace brivane::host
