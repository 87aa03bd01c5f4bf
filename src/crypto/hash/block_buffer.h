#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/bytes.h"
#include "core/secret_array.h"

namespace corvane {

// Cuts a message that comes in pieces of any size into blocks.
template <std::size_t kBlockSize>
class BlockBuffer {
 public:
  std::uint64_t message_size() const { return message_size_; }

  // What the present block lacks: from 1 byte to all of it.
  std::size_t room() const { return kBlockSize - message_size_ % kBlockSize; }

  // Hands `consume` runs of whole blocks, straight from `data` where it can, and keeps the rest.
  template <typename Consume>
  void Feed(ByteView data, const Consume& consume) {
    data = Complete(data, consume);
    const std::size_t whole = data.size() - data.size() % kBlockSize;
    if (whole > 0) consume(ByteView(data.first(whole)));
    Skip(whole);
    Keep(data.subspan(whole));
  }

  // Fills a block begun earlier, and hands it to `consume` once it is whole. Returns the rest of
  // `data`, which is empty or starts a block.
  template <typename Consume>
  ByteView Complete(ByteView data, const Consume& consume) {
    if (room() == kBlockSize) return data;
    const bool completes_block = data.size() >= room();
    data = Keep(data);
    if (completes_block) consume(ByteView(block_));
    return data;
  }

  // Counts whole blocks that the caller consumed straight from the message. Only where a block
  // starts.
  void Skip(std::size_t size) { message_size_ += size; }

 private:
  // Copies what fits into the present block, and returns the rest.
  ByteView Keep(ByteView data) {
    const std::size_t count = std::min(data.size(), room());
    std::copy_n(data.data(), count, block_.end() - room());
    message_size_ += count;
    return data.subspan(count);
  }

  SecretArray<std::uint8_t, kBlockSize> block_;
  std::uint64_t message_size_ = 0;
};

}  // namespace corvane
