// The threads the long computations share: a few kept for the life of the
// program, handed work piece by piece. A computation splits only pieces that
// do not depend on each other and keeps each piece's arithmetic inside one
// thread, so its results never depend on how many threads there are.
#pragma once

#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace qv {

// How many threads a computation may use, the calling one included:
// QUORVANE_THREADS when it holds a whole number from 1 on (benchmarks and
// tests set it), else the machine's hardware threads (1 when unknown).
int configuredThreads();

// Pieces 0 .. count-1 computed by pool threads in ascending order of claim,
// while the owner (the thread that made this) takes them in its own order:
// await(k) returns once piece k is computed, computing it on the owner's
// thread when no helper has started it yet. A piece that throws keeps its
// failure for await to pass on. The destructor lets the pieces in progress
// finish and skips the rest, so an owner that stops early (a failure, a
// cancel) is out of the way within one piece.
//
// Helpers come from the shared pool; when it is busy with another owner or
// the owner is itself a pool thread, the owner computes every piece alone.
class OrderedPieces {
public:
    OrderedPieces(std::size_t count, std::function<void(std::size_t)> compute, int helpers);
    OrderedPieces(const OrderedPieces&) = delete;
    OrderedPieces& operator=(const OrderedPieces&) = delete;
    ~OrderedPieces();

    // Waits until piece k is computed (helping meanwhile); rethrows its failure.
    void await(std::size_t k);

private:
    bool claimAndCompute();
    void stopHelpers();

    std::size_t count_;
    std::function<void(std::size_t)> compute_;
    std::unique_ptr<std::atomic<std::uint8_t>[]> done_;
    std::vector<std::exception_ptr> failures_;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> stop_{false};
    std::unique_lock<std::mutex> lease_;  // the pool, while helpers work here
};

// Calls piece(k) for every k in [0, count), spread over `threads` threads
// (the calling one included); `poll` runs on the calling thread between its
// pieces and may throw to stop the work (the pieces in progress finish
// first). The first failure in piece order is passed on.
void forEachPiece(std::size_t count, int threads, const std::function<void(std::size_t)>& piece,
                  const std::function<void()>& poll = {});

}  // namespace qv
