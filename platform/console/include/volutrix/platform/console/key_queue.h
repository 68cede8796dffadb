// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace volutrix {

// The keyboard buffer: keys in the order they were pressed, each the short text PollKey gives.
// Bounded like a PC's keyboard buffer, so that a flood of keys never grows memory; a key that finds
// it full pushes out the oldest one, so that the user's latest keys (a SPACE after a burst, say)
// are always kept.
class KeyQueue {
 public:
  static constexpr std::size_t kCapacity = 64;
  // The longest key text kept: a UTF-8 character takes at most four bytes.
  static constexpr std::size_t kMaxTextSize = 4;

  // An empty or over-long text is no key and is left out.
  void Push(std::string_view text) {
    if (text.empty() || text.size() > kMaxTextSize)
      return;
    if (size_ == kCapacity) {
      first_ = (first_ + 1) % kCapacity;
      --size_;
    }
    Entry& entry = entries_[(first_ + size_) % kCapacity];
    entry.size = text.size();
    text.copy(entry.bytes.data(), text.size());
    ++size_;
  }

  // The oldest key, taken out; empty when there is none.
  std::string Pop() {
    if (size_ == 0)
      return {};
    const Entry& entry = entries_[first_];
    std::string text(entry.bytes.data(), entry.size);
    first_ = (first_ + 1) % kCapacity;
    --size_;
    return text;
  }

 private:
  struct Entry {
    std::array<char, kMaxTextSize> bytes{};
    std::size_t size = 0;
  };

  std::array<Entry, kCapacity> entries_{};
  std::size_t first_ = 0;
  std::size_t size_ = 0;
};

}  // namespace volutrix
