/*
 * Passes each call on to the hash that the variant holds. A HashId is the index of its
 * alternative, so the enum and the variant have to keep the same order.
 */
#include "crypto/hash/hash_ctx.h"

#include "core/errors.h"

namespace corvane {
namespace {

// Starts the alternative with that number afresh. False when there is none.
template <typename... States>
bool Start(std::variant<States...>& state, int number) {
  int index = 0;
  // The fold stops at the first match. For number 2 the indices 0 and 1 fail, then the third
  // alternative is built; the comma turns that into true.
  return ((index++ == number && (state.template emplace<States>(), true)) || ...);
}

}  // namespace

// The result is dropped: an unknown id would leave the variant's first alternative, SHA-1.
HashCtx::HashCtx(HashId id) { Start(state_, static_cast<int>(id)); }

int HashCtx::SelectAlgorithm(int id) { return Start(state_, id) ? kOk : kUnknownAlgorithm; }

std::size_t HashCtx::DigestSize() const {
  return std::visit([]<typename Hash>(const Hash&) { return Hash::kDigestSize; }, state_);
}

void HashCtx::Update(ByteView data) {
  std::visit([data](auto& hash) { hash.Update(data); }, state_);
}

void HashCtx::UpdatePair(HashCtx& first, ByteView first_data, HashCtx& second,
                         ByteView second_data) {
  auto* const first_sha1 = std::get_if<Sha1State>(&first.state_);
  auto* const second_sha1 = std::get_if<Sha1State>(&second.state_);
  if (first_sha1 != nullptr && second_sha1 != nullptr) {
    return Sha1State::UpdatePair(*first_sha1, first_data, *second_sha1, second_data);
  }
  first.Update(first_data);
  second.Update(second_data);
}

Str HashCtx::Final() const {
  return std::visit([](const auto& hash) { return hash.Final(); }, state_);
}

}  // namespace corvane
