#pragma once
// Transfers of many files over a few connections side by side, each kept alive, their results
// taken in order on the caller's thread: the run reads what it received and writes its database
// there while the next files are already on their way.
#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "sync/webdav_client.hpp"

namespace brivane::sync {

// Connections a run uses side by side.
inline constexpr std::size_t kTransferConnections = 4;
// Transfers a connection may run ahead of the one the caller takes: bounds what waits in memory.
inline constexpr std::size_t kTransfersAhead = 2;

template <typename Result>
class Transfers {
 public:
  // One transfer: its requests, on the client it is given; may throw, and then next() does.
  using Job = std::function<Result(const WebDavClient&)>;

  Transfers(const WebDavClient& client, std::vector<Job> jobs, std::size_t connections = kTransferConnections)
      : jobs_(std::move(jobs)), results_(jobs_.size()) {
    for (auto& result : results_) futures_.push_back(result.get_future());
    // The clients first: nothing is left running when one cannot be made.
    std::vector<WebDavClient> clients;
    for (std::size_t k = 0; k < std::min(connections, jobs_.size()); ++k) clients.push_back(client.withOwnConnection());
    window_ = clients.size() * kTransfersAhead;
    for (WebDavClient& own : clients) workers_.emplace_back([this, own = std::move(own)] { work(own); });
  }

  // Transfers not begun are dropped; those under way end first.
  ~Transfers() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    moved_.notify_all();
    for (std::thread& worker : workers_) worker.join();
  }

  Transfers(const Transfers&) = delete;
  Transfers& operator=(const Transfers&) = delete;

  // The result of the next transfer in the jobs' order, or the error it ended with.
  Result next() {
    std::future<Result>& result = futures_.at(taken_);
    {
      const std::lock_guard lock(mutex_);
      ++taken_;
    }
    moved_.notify_all();
    return result.get();
  }

 private:
  void work(const WebDavClient& client) {
    for (;;) {
      std::size_t index = 0;
      {
        std::unique_lock lock(mutex_);
        moved_.wait(lock, [&] { return stopping_ || next_ >= jobs_.size() || next_ < taken_ + window_; });
        if (stopping_ || next_ >= jobs_.size()) return;
        index = next_++;
      }
      try {
        results_[index].set_value(jobs_[index](client));
      } catch (...) {
        results_[index].set_exception(std::current_exception());
      }
    }
  }

  std::vector<Job> jobs_;
  std::vector<std::promise<Result>> results_;
  std::vector<std::future<Result>> futures_;
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable moved_;
  std::size_t next_ = 0;   // the next job a worker begins
  std::size_t taken_ = 0;  // results the caller has taken
  std::size_t window_ = 0;
  bool stopping_ = false;
};

}  // namespace brivane::sync
