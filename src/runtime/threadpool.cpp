#include "runtime/threadpool.h"

#include <charconv>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace qv {

int configuredThreads() {
    if (const char* text = std::getenv("QUORVANE_THREADS")) {
        int value = 0;
        const char* end = text + std::strlen(text);
        const auto [rest, error] = std::from_chars(text, end, value);
        if (error == std::errc() && rest == end && value >= 1) return std::min(value, 256);
    }
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware == 0 ? 1 : static_cast<int>(std::min(hardware, 256u));
}

namespace {

// Whether this thread is one of the pool's: work it hands on would wait for
// the thread it runs on.
thread_local bool insidePool = false;

// The kept threads. One owner at a time lends some of them a job; they
// grow in number as owners ask for more and end with the program.
class Pool {
public:
    static Pool& instance() {
        static Pool pool;
        return pool;
    }

    ~Pool() {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    // Held by the owner whose job the helpers run.
    std::mutex owner;

    // Runs `job` on `helpers` threads (the caller holds `owner`).
    void start(int helpers, std::function<void()> job) {
        std::lock_guard lock(mutex_);
        while (static_cast<int>(threads_.size()) < helpers) {
            const int index = static_cast<int>(threads_.size());
            threads_.emplace_back([this, index] { loop(index); });
        }
        job_ = std::move(job);
        wanted_ = helpers;
        running_ = helpers;
        ++generation_;
        wake_.notify_all();
    }

    // Waits until every helper of the job has returned from it.
    void finish() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return running_ == 0; });
        job_ = nullptr;
    }

private:
    void loop(int index) {
        insidePool = true;
        std::uint64_t seen = 0;
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return quit_ || generation_ != seen; });
                if (quit_) return;
                seen = generation_;
                if (index >= wanted_) continue;
                job = job_;
            }
            job();
            std::lock_guard lock(mutex_);
            if (--running_ == 0) idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::vector<std::thread> threads_;
    std::function<void()> job_;
    std::uint64_t generation_ = 0;
    int wanted_ = 0;
    int running_ = 0;
    bool quit_ = false;
};

}  // namespace

OrderedPieces::OrderedPieces(std::size_t count, std::function<void(std::size_t)> compute, int helpers)
    : count_(count),
      compute_(std::move(compute)),
      done_(new std::atomic<std::uint8_t>[count]),
      failures_(count) {
    for (std::size_t k = 0; k < count; ++k) done_[k].store(0, std::memory_order_relaxed);
    // More helpers than pieces beyond the owner's first would only idle.
    const std::size_t useful = count > 1 ? count - 1 : 0;
    if (helpers > 0 && useful > 0 && !insidePool) {
        if (static_cast<std::size_t>(helpers) > useful) helpers = static_cast<int>(useful);
        Pool& pool = Pool::instance();
        lease_ = std::unique_lock(pool.owner, std::try_to_lock);
        if (lease_.owns_lock())
            pool.start(helpers, [this] {
                while (!stop_.load(std::memory_order_relaxed) && claimAndCompute()) {
                }
            });
    }
}

OrderedPieces::~OrderedPieces() { stopHelpers(); }

void OrderedPieces::stopHelpers() {
    stop_.store(true, std::memory_order_relaxed);
    if (lease_.owns_lock()) {
        Pool::instance().finish();
        lease_.unlock();
    }
}

bool OrderedPieces::claimAndCompute() {
    const std::size_t k = next_.fetch_add(1, std::memory_order_relaxed);
    if (k >= count_) return false;
    try {
        compute_(k);
    } catch (...) {
        failures_[k] = std::current_exception();
    }
    std::atomic<std::uint8_t>& done = done_[k];
    done.store(1, std::memory_order_release);
    done.notify_all();
    return true;
}

void OrderedPieces::await(std::size_t k) {
    std::atomic<std::uint8_t>& done = done_[k];
    while (done.load(std::memory_order_acquire) == 0)
        if (!claimAndCompute()) done.wait(0, std::memory_order_acquire);
    if (failures_[k]) std::rethrow_exception(failures_[k]);
}

void forEachPiece(std::size_t count, int threads, const std::function<void(std::size_t)>& piece,
                  const std::function<void()>& poll) {
    OrderedPieces pieces(count, piece, threads - 1);
    for (std::size_t k = 0; k < count; ++k) {
        if (poll) poll();
        pieces.await(k);
    }
}

}  // namespace qv
