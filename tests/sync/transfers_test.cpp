// Transfers side by side: results in the jobs' order, an error where its job stands, the
// connections really working at once, and nothing begun once the caller stops taking.
#include "sync/transfers.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>

namespace brivane::sync {
namespace {

// No request is sent: the jobs only look at which client they were given.
const WebDavClient kClient({.baseUrl = "http://127.0.0.1:9", .username = "u", .password = "p", .davPath = std::nullopt});

TEST(Transfers, ResultsComeInTheJobsOrderWithEachErrorInItsPlace) {
  std::vector<Transfers<int>::Job> jobs;
  for (int k = 0; k < 40; ++k) {
    jobs.push_back([k](const WebDavClient&) {
      if (k % 7 == 3) throw std::runtime_error("job " + std::to_string(k));
      return k * k;
    });
  }
  Transfers<int> transfers(kClient, std::move(jobs));
  for (int k = 0; k < 40; ++k) {
    if (k % 7 == 3) {
      EXPECT_THROW(transfers.next(), std::runtime_error) << k;
    } else {
      EXPECT_EQ(transfers.next(), k * k);
    }
  }
}

TEST(Transfers, TheConnectionsWorkAtOnceEachOnAClientOfItsOwn) {
  std::mutex mutex;
  std::condition_variable arrived;
  std::set<const WebDavClient*> clients;
  int waiting = 0;
  std::vector<Transfers<bool>::Job> jobs;
  for (std::size_t k = 0; k < kTransferConnections; ++k) {
    // Each job waits until every connection holds one: only side by side do they all end.
    jobs.push_back([&](const WebDavClient& client) {
      std::unique_lock lock(mutex);
      clients.insert(&client);
      ++waiting;
      arrived.notify_all();
      return arrived.wait_for(lock, std::chrono::seconds(30), [&] { return waiting == kTransferConnections; });
    });
  }
  Transfers<bool> transfers(kClient, std::move(jobs));
  for (std::size_t k = 0; k < kTransferConnections; ++k) EXPECT_TRUE(transfers.next());
  EXPECT_EQ(clients.size(), kTransferConnections);
  EXPECT_EQ(clients.count(&kClient), 0u);
}

TEST(Transfers, ACallerThatStopsTakingLeavesTheRestUnbegun) {
  std::atomic<int> begun = 0;
  {
    std::vector<Transfers<int>::Job> jobs(1000, [&](const WebDavClient&) { return ++begun; });
    Transfers<int> transfers(kClient, std::move(jobs));
    transfers.next();
  }
  EXPECT_LE(begun.load(), static_cast<int>(1 + kTransferConnections * kTransfersAhead));
}

}  // namespace
}  // namespace brivane::sync
