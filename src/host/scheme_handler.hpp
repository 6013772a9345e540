#pragma once
// The window's transport to the core: every request the page makes to the application origin
// is answered by the one Router. The core's answers are made on worker threads, so the GTK
// thread never waits on them; the interface's files, held in memory, are answered at once.
#include "api/router.hpp"

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _GThreadPool GThreadPool;

namespace brivane::host {

class SchemeHandler {
 public:
  explicit SchemeHandler(const api::Router& router);
  // Waits until every request already handed to the workers has been answered by the Router.
  ~SchemeHandler();
  SchemeHandler(const SchemeHandler&) = delete;
  SchemeHandler& operator=(const SchemeHandler&) = delete;

  // Registers the application scheme on the context, as a secure and CORS-enabled origin.
  void install(WebKitWebContext* context);

 private:
  const api::Router& router_;
  // Reads run side by side; writes run one at a time in the order the page sent them, so an
  // earlier edit can never land after a later one.
  GThreadPool* reads_;
  GThreadPool* writes_;
};

}  // namespace brivane::host
