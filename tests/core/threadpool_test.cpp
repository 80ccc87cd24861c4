// The pool: pieces run side by side, a failure reaches the owner in piece
// order, and an owner that stops (a cancel) finds the helpers out of the way.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "runtime/threadpool.h"

using namespace qv;

namespace {

TEST(ThreadPool, PiecesOfOneWorkRunSideBySide) {
    // Piece 0 waits until piece 1 has started: only a second thread can
    // start it (one thread alone would wait for the time-out).
    std::mutex mutex;
    std::condition_variable started;
    bool secondStarted = false;
    bool metInTime = false;
    forEachPiece(2, 2, [&](std::size_t k) {
        std::unique_lock lock(mutex);
        if (k == 1) {
            secondStarted = true;
            started.notify_all();
        } else {
            metInTime = started.wait_for(lock, std::chrono::seconds(20), [&] { return secondStarted; });
        }
    });
    EXPECT_TRUE(metInTime);
}

TEST(ThreadPool, EveryPieceRunsOnceUnderAnyNumberOfThreads) {
    for (const int threads : {1, 2, 7}) {
        std::vector<std::atomic<int>> runs(500);
        forEachPiece(runs.size(), threads, [&](std::size_t k) { ++runs[k]; });
        for (std::size_t k = 0; k < runs.size(); ++k) ASSERT_EQ(runs[k].load(), 1) << k << " under " << threads;
    }
}

TEST(ThreadPool, TheFirstFailureInPieceOrderReachesTheOwner) {
    for (const int threads : {1, 2, 4}) {
        try {
            forEachPiece(100, threads, [](std::size_t k) {
                if (k == 37 || k == 80) throw std::runtime_error("piece " + std::to_string(k));
            });
            ADD_FAILURE() << "no failure under " << threads;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "piece 37") << threads;
        }
    }
}

TEST(ThreadPool, AStopBetweenPiecesLeavesTheRestUndone) {
    struct Stop {};
    // A helper's pieces wait for the stop, so the helper is inside one when
    // the owner stops; the owner's own pieces go straight through.
    const std::thread::id owner = std::this_thread::get_id();
    std::mutex mutex;
    std::condition_variable stopped;
    bool stopping = false;
    std::atomic<int> done{0};
    int polls = 0;
    EXPECT_THROW(forEachPiece(
                     10000, 2,
                     [&](std::size_t k) {
                         std::unique_lock lock(mutex);
                         if (!stopping) ++done;
                         if (k >= 2 && std::this_thread::get_id() != owner)
                             stopped.wait_for(lock, std::chrono::seconds(20), [&] { return stopping; });
                     },
                     [&] {
                         if (++polls < 3) return;
                         {
                             std::lock_guard lock(mutex);
                             stopping = true;
                         }
                         stopped.notify_all();
                         throw Stop();
                     }),
                 Stop);
    // Before the stop, the owner computed a piece between two polls and the
    // helper waited in one of its own; the helper ends soon after.
    EXPECT_LT(done.load(), 10);
    // The pool serves the next work at once.
    std::atomic<int> again{0};
    forEachPiece(10, 2, [&](std::size_t) { ++again; });
    EXPECT_EQ(again.load(), 10);
}

}  // namespace
