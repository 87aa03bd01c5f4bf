#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "core/bytes.h"

namespace corvane {

// The ZeroMemory setting, which is one for the whole process.
bool ZeroMemoryEnabled();
void SetZeroMemoryEnabled(bool enabled);

// Overwrites memory that is about to be given up, while ZeroMemory is on.
void WipeIfEnabled(void* memory, std::size_t size) noexcept;

// The project's string, for text, bytes and secrets alike. It may hold NULs, always ends with one,
// keeps short values inside itself, and wipes what it lets go of while ZeroMemory is on.
//
// When it cannot grow it throws std::bad_alloc and keeps its content. It keeps its room when it
// shrinks, so a buffer that is used again allocates nothing. A source may lie inside the string
// itself. Views into a string end when it grows or is moved from.
template <typename Char, std::size_t kInlineCapacity>
class BasicStr {
 public:
  using View = std::basic_string_view<Char>;

  // Lengths cross the C interface as 32-bit integers.
  static constexpr std::size_t kMaxSize = std::numeric_limits<std::int32_t>::max();

  BasicStr() noexcept { inline_[0] = Char{}; }
  BasicStr(const Char* text) : BasicStr(View(text)) {}
  explicit BasicStr(View text) : BasicStr() { Assign(text); }
  BasicStr(const BasicStr& other) : BasicStr(other.view()) {}
  BasicStr(BasicStr&& other) noexcept : BasicStr() { Take(other); }
  ~BasicStr() { Release(); }

  BasicStr& operator=(const Char* text) { return *this = View(text); }
  BasicStr& operator=(View text) {
    Assign(text);
    return *this;
  }
  BasicStr& operator=(const BasicStr& other) {
    if (this != &other) Assign(other.view());
    return *this;
  }
  BasicStr& operator=(BasicStr&& other) noexcept {
    if (this != &other) Take(other);
    return *this;
  }

  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  bool empty() const { return size_ == 0; }
  Char* data() { return data_; }
  const Char* c_str() const { return data_; }
  View view() const { return {data_, size_}; }
  operator View() const { return view(); }

  ByteView bytes() const { return {reinterpret_cast<const std::uint8_t*>(data_), ByteCount()}; }
  MutableBytes mutable_bytes() { return {reinterpret_cast<std::uint8_t*>(data_), ByteCount()}; }

  void Assign(View text) { Replace(0, text); }
  void Append(View text) { Replace(size_, text); }
  void Append(std::size_t count, Char value) {
    Extend(count);
    std::fill_n(data_ + size_ - count, count, value);
  }
  void AssignBytes(ByteView source) { Assign(source.text()); }
  void AppendBytes(ByteView source) { Append(source.text()); }
  void AppendByte(std::uint8_t value) { Append(1, static_cast<Char>(value)); }

  // Adds `count` elements and returns their memory, which the caller has to fill.
  MutableBytes Extend(std::size_t count) {
    const std::size_t old_bytes = ByteCount();
    if (count > capacity_ - size_) Grow(size_, {}, count);
    SetSize(size_ + count);
    return mutable_bytes().subspan(old_bytes);
  }

  // Cuts the string, or fills it up with zeros.
  void Resize(std::size_t size) {
    if (size > size_) return Append(size - size_, Char{});
    SetSize(size);
  }

  // Removes the first `count` elements, or all if there are fewer.
  void RemovePrefix(std::size_t count) { Assign(view().substr(std::min(count, size()))); }

  void Clear() noexcept { SetSize(0); }

  template <std::size_t kOtherCapacity>
  bool operator==(const BasicStr<Char, kOtherCapacity>& other) const {
    return view() == other.view();
  }
  bool operator==(View text) const { return view() == text; }

 private:
  using Traits = std::char_traits<Char>;

  std::size_t ByteCount() const { return size_ * sizeof(Char); }

  void SetSize(std::size_t size) noexcept {
    if (size < size_) WipeIfEnabled(data_ + size, (size_ - size) * sizeof(Char));
    size_ = static_cast<std::uint32_t>(size);
    data_[size_] = Char{};
  }

  // Makes the string its first `kept` elements followed by `tail`.
  void Replace(std::size_t kept, View tail) {
    if (tail.size() > capacity_ - kept) return Grow(kept, tail, 0);
    Traits::move(data_ + kept, tail.data(), tail.size());
    SetSize(kept + tail.size());
  }

  // Replace, in a new block with room for `spare` more and then half as much again.
  void Grow(std::size_t kept, View tail, std::size_t spare) {
    if (tail.size() > kMaxSize - kept || spare > kMaxSize - kept) throw std::bad_alloc();
    const std::size_t needed = kept + tail.size() + spare;
    const std::size_t capacity = std::min(needed + needed / 2, kMaxSize);
    Char* const block = new Char[capacity + 1];
    Traits::copy(block, data_, kept);
    Traits::copy(block + kept, tail.data(), tail.size());
    Release();
    data_ = block;
    capacity_ = static_cast<std::uint32_t>(capacity);
    SetSize(kept + tail.size());
  }

  void Release() noexcept {
    Clear();
    if (data_ != inline_) delete[] std::exchange(data_, inline_);
    capacity_ = kInlineCapacity;
    inline_[0] = Char{};
  }

  void Take(BasicStr& other) noexcept {
    Release();
    if (other.data_ == other.inline_) {
      Traits::copy(inline_, other.inline_, other.size_);
      SetSize(other.size_);
    } else {
      data_ = std::exchange(other.data_, other.inline_);
      size_ = std::exchange(other.size_, 0);
      capacity_ = other.capacity_;
    }
    other.Release();
  }

  Char* data_ = inline_;
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = kInlineCapacity;
  Char inline_[kInlineCapacity + 1];
};

using Str = BasicStr<char, 99>;
using SmallStr = BasicStr<char, 20>;
using WideStr = BasicStr<char16_t, 49>;

}  // namespace corvane
